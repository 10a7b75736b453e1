/*
 * Parses the two messages a SOCKS5 client sends before any data: the greeting, then the connect
 * request. Each parser reads from the start of the bytes received so far and returns a
 * SocksRequest built by withState. Its state says whether more bytes are needed, the input is not
 * SOCKS5, the request is refused with a reply code, or it is complete. Its length is the number of
 * bytes the message took, so request reads what follows the greeting's bytes.
 */
#include "socksrequest.h"

#include <QtEndian>

namespace {

// Protocol field values: the version byte, the connect command, and the three address types.
constexpr char socksVersion = 5;
constexpr char connectCommand = 1;
constexpr char ipv4Type = 1;
constexpr char nameType = 3;
constexpr char ipv6Type = 4;

// Sets only the fields every outcome needs. Host, address and port keep their defaults unless
// request fills them in. Length stays 0 for Incomplete and Broken, so no bytes count as taken.
SocksRequest withState(SocksRequest::State state, SocksRequest::Reply reply = SocksRequest::Succeeded, qsizetype length = 0)
{
    SocksRequest request;
    request.state = state;
    request.reply = reply;
    request.length = length;
    return request;
}

}  // namespace

// An empty view is Incomplete. A first byte other than 5 is Broken as soon as that one byte has
// arrived.
SocksRequest SocksRequest::greeting(QByteArrayView bytes)
{
    // Version, the number of ways to log in, the ways: only "none" is answered.
    if (bytes.size() >= 1 && bytes[0] != socksVersion)
        return withState(State::Broken);
    // The method count is read as unsigned, so a count above 127 does not turn negative. With 3
    // methods, 5 bytes are needed and 4 give Incomplete.
    if (bytes.size() < 2 || bytes.size() < 2 + static_cast<unsigned char>(bytes[1]))
        return withState(State::Incomplete);
    // The length is 2 plus the method count, e.g. 3 for a client offering one method. Which
    // methods are offered is not looked at here.
    return withState(State::Complete, Succeeded, 2 + static_cast<unsigned char>(bytes[1]));
}

// At least 5 bytes are needed before the address type at index 3 and a name's length byte at index
// 4 can be read. The type is judged before the version and command, so an unknown type is refused
// even when the version is wrong.
SocksRequest SocksRequest::request(QByteArrayView bytes)
{
    // Version, command, a reserved byte, the type of address, the address, the port.
    if (bytes.size() < 5)
        return withState(State::Incomplete);
    qsizetype addressLength = 0;
    switch (bytes[3]) {
    case ipv4Type:
        addressLength = 4;
        break;
    case ipv6Type:
        addressLength = 16;
        break;
    case nameType:
        // A name's length byte counts its characters, so the field takes that many plus the byte
        // itself: a 9-character name takes 10.
        addressLength = 1 + static_cast<unsigned char>(bytes[4]);
        break;
    default:
        // With an unknown type the size of the rest is unknown, so only the four header bytes are
        // reported as taken.
        return withState(State::Refused, TypeNotSupported, 4);
    }
    // Four header bytes, the address field and a two-byte port: an IPv4 request is 4 + 4 + 2 = 10
    // bytes, an 11-character name 4 + 12 + 2 = 18.
    const qsizetype length = 4 + addressLength + 2;
    if (bytes.size() < length)
        return withState(State::Incomplete);
    // Only connections are carried: no listening for others and no datagrams.
    if (bytes[0] != socksVersion || bytes[1] != connectCommand)
        return withState(State::Refused, CommandNotSupported, length);
    // The port follows the address field, e.g. at offset 8 for IPv4.
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    SocksRequest request = withState(State::Complete, Succeeded, length);
    request.port = qFromBigEndian<quint16>(data + 4 + addressLength);
    if (bytes[3] == ipv4Type) {
        // The four address bytes are read in network order into the 32-bit value this QHostAddress
        // constructor takes.
        request.address = QHostAddress(qFromBigEndian<quint32>(data + 4));
    } else if (bytes[3] == ipv6Type) {
        // This constructor takes a pointer to the 16 raw IPv6 bytes.
        request.address = QHostAddress(data + 4);
    } else {
        // Skips the length byte at index 4. Latin-1 maps each byte to one character, so no byte is
        // lost before lower-casing.
        QString host = QString::fromLatin1(bytes.sliced(5, addressLength - 1)).toLower();
        // A bracketed literal such as [::1] has its brackets stripped so QHostAddress can parse
        // it.
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        request.address = QHostAddress(host);
        // A name that does not parse as an address stays a name with a null address. Returning
        // here skips rewriting host below.
        if (request.address.isNull()) {
            request.host = host;
            return request;
        }
    }
    // Host is set from the address as Qt writes it, also where the name field held an address
    // literal.
    request.host = request.address.toString();
    return request;
}
