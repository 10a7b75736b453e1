// Reading a recovery copy from any file: never a crash, and whatever is taken for a copy is
// written and read back as the same copy.
#include "check.h"
#include "recoverycopy.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto read = RecoveryCopy::fromFile(file);
    if (const auto* copy = std::get_if<RecoveryCopy>(&read)) {
        FUZZ_CHECK(copy->caret >= 0 && copy->caret <= copy->text.size());
        FUZZ_CHECK(copy->firstLine >= 0);
        const auto again = RecoveryCopy::fromFile(copy->toFile());
        FUZZ_CHECK(std::holds_alternative<RecoveryCopy>(again));
        FUZZ_CHECK(std::get<RecoveryCopy>(again) == *copy);
    }
    return 0;
}
