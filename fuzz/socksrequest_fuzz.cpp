// The pane's proxy reading what a SOCKS5 client sent, from any bytes: never a crash, never more
// taken than arrived, and a request read whole names what its bytes say.
#include "check.h"
#include "socksrequest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SocksRequest greeting = SocksRequest::greeting(bytes);
    FUZZ_CHECK(greeting.length >= 0 && greeting.length <= bytes.size());
    FUZZ_CHECK(greeting.state != SocksRequest::State::Complete || (bytes[0] == 5 && greeting.length >= 2));

    const SocksRequest request = SocksRequest::request(bytes);
    FUZZ_CHECK(request.length >= 0 && request.length <= bytes.size());
    if (request.state == SocksRequest::State::Complete) {
        FUZZ_CHECK(bytes[0] == 5 && bytes[1] == 1);
        FUZZ_CHECK(!request.host.isEmpty() || bytes[3] == 3);
        FUZZ_CHECK(request.port == (quint16(std::uint8_t(bytes[request.length - 2])) << 8 | std::uint8_t(bytes[request.length - 1])));
        // A host given as an address is that address, and a name is never taken for one.
        FUZZ_CHECK(request.address.isNull() || request.host == request.address.toString());
        FUZZ_CHECK(!request.address.isNull() || QHostAddress(request.host).isNull());
        FUZZ_CHECK(request.host == request.host.toLower() || !request.address.isNull());
    }
    // Read in pieces, the same request comes out once it is whole.
    for (qsizetype cut = 0; cut < bytes.size() && cut < 300; ++cut) {
        const SocksRequest part = SocksRequest::request(bytes.first(cut));
        FUZZ_CHECK(part.state == SocksRequest::State::Incomplete || part.length <= cut);
        if (part.state == SocksRequest::State::Complete)
            FUZZ_CHECK(part.host == request.host && part.port == request.port && part.length == request.length);
    }
    return 0;
}
