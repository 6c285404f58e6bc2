// Feeds arbitrary bytes to the editor as the file it opens: the form as the
// checker reads the teacher's lines, and that form written as a test. Anything
// but a failure of ours (a crash, a sanitizer report, a text not whole
// characters, a written test that does not read back as written) is a finding.
#include "opening.h"
#include "testwriter.h"

#include "failure.h"

#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FileBytes file{TestFile::fileName, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))};
    try {
        const Editor::Opened opened = Editor::open(file);
        for (int slot = 0; slot < TestLayout::itemCount; ++slot)
            check(opened.test.text(Item::at(slot)).isValidUtf16());
        check(opened.extra.size() <= size_t(Editor::Opened::maxExtra));
        for (const Editor::Meant &meant : opened.meant)
            check(meant.read.isValidUtf16());
        const Editor::Written written = Editor::write(opened.test);
        check(Editor::readsBackAsWritten(written.bytes, written));
    } catch (const Failure &) {
    }
    return 0;
}
