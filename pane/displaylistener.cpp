#include "displaylistener.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <memory>

namespace {

// A request line whose target is in absolute form, and the host and port it names.
const QRegularExpression absoluteTarget(QStringLiteral("^[A-Za-z]+ +[A-Za-z][A-Za-z0-9+.-]*://([^/?# ]*)"));

// What is kept of a line not yet ended: request lines are short, and the server refuses long ones.
constexpr qsizetype longestLine = 16 * 1024;

}  // namespace

void DisplayListener::incomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    const QByteArray own = "127.0.0.1:" + QByteArray::number(serverPort());
    // Connected before the server's own reading, so it sees every byte first. What the server has
    // not read yet is all that peek shows.
    auto unended = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [socket, own, unended] {
        const QByteArray lines = *unended + socket->peek(socket->bytesAvailable());
        const qsizetype lastEnd = lines.lastIndexOf('\n');
        for (const QByteArray& line : lines.left(lastEnd + 1).split('\n')) {
            const QRegularExpressionMatch target = absoluteTarget.match(QString::fromLatin1(line));
            if (target.hasMatch() && target.captured(1).toLatin1().toLower() != own) {
                socket->abort();
                return;
            }
        }
        *unended = lines.mid(lastEnd + 1).right(longestLine);
    });
    addPendingConnection(socket);
}
