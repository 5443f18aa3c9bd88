// The statement dialect turns the screens' statements into the engine's. It works on tokens
// of any text it is given, so unbalanced quotes, stray brackets, unfinished comments and odd
// characters must all come out as some text, never as a crash or a read out of bounds.

#include "store/dialect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString statement = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString translated = translateStatement(statement);
    // Dropping words can only make a statement shorter; nothing is made up.
    if (translated.size() > 2 * statement.size() + 2)
        __builtin_trap();
    return 0;
}
