// The display server mapping a request to what it answers, from any request line and Host headers:
// never a crash, and only what was granted, asked for under the server's own address alone.
#include "check.h"
#include "displayaddresses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static DisplayAddresses addresses = [] {
        DisplayAddresses made(41453);
        const QUrl logo = made.newAddress(QStringLiteral("/home/anna/site/logo.png"));
        made.grant(logo, {QStringLiteral("/home/anna/site/logo.png"), {}, false});
        const QUrl remote(QStringLiteral("http://192.168.1.1:8080/css/site.css?v=2"));
        made.addRemotePort(remote, 41454);
        const QUrl sheet = made.remoteAddress(remote);
        made.grant(sheet, {{}, made.remoteUrl(sheet), false});
        return made;
    }();
    // The input as a request: a method, a target, and Host header values, one a line.
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    const QByteArray method = lines.value(0);
    const QUrl target = QUrl::fromEncoded(lines.value(1));
    const QList<QByteArray> hosts = lines.mid(2);

    for (const quint16 port : {quint16(41453), quint16(41454), quint16(41455)}) {
        const std::optional<DisplayAddresses::Grant> answer = addresses.answer(method, target, hosts, port);
        if (!answer)
            continue;
        FUZZ_CHECK(method == "GET" || method == "HEAD");
        FUZZ_CHECK(hosts.size() == 1 && hosts.first() == DisplayAddresses::authority(port));
        FUZZ_CHECK(target.host().isEmpty() || (target.host() == QLatin1String("127.0.0.1") && target.port() == port));
        // A local file on the server's own port, the network's resource on the port opened for it.
        FUZZ_CHECK(port == 41453 ? answer->realPath == QLatin1String("/home/anna/site/logo.png")
                                 : answer->remote == QUrl(QStringLiteral("http://192.168.1.1:8080/css/site.css?v=2")));
    }
    // What an address stands for is either a local path or a resource of the network, never both,
    // and a resource of the network stays on the host its token was given for.
    const QString path = addresses.localPath(target);
    const QUrl remote = addresses.remoteUrl(target);
    FUZZ_CHECK(path.isEmpty() || remote.isEmpty());
    FUZZ_CHECK(remote.isEmpty() || (remote.host() == QLatin1String("192.168.1.1") && remote.port() == 8080 && target.port() == 41454));
    return 0;
}
