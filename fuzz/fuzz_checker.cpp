// Feeds arbitrary bytes to the checker as the test file, through all it does
// with one: the judgement, its words, the mend and the mended copy judged
// again. Anything but a finding of ours (a crash, a sanitizer report, a cause
// without words, words cut inside a character, a verdict that the quiz's own
// reading does not bear out, a mend that a second mend changes) is a finding.
#include "checker.h"
#include "mending.h"
#include "wording.h"

#include "alignment.h"
#include "failure.h"

#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

FileBytes fileOf(QByteArray bytes)
{
    return FileBytes{TestFile::fileName, std::move(bytes)};
}

// What the report says, each sentence whole characters and with words.
void said(const Checker::Report &report)
{
    const QStringList sentences = Checker::sentences(report);
    check(sentences.size() == qsizetype(report.findings.size()));
    for (const QString &sentence : sentences)
        check(!sentence.isEmpty() && sentence.isValidUtf16());
    check(Checker::format(TestFile::fileName, report).isValidUtf16());
    check(Checker::heading(report).isValidUtf16() && Checker::windowSummary(report).isValidUtf16());
    // Ready only where the quiz reads a whole test whose every key scores.
    if (report.exitStatus() == 0)
        check(report.complete() && report.scoringKeys() == TestLayout::questionCount);
}

// The bytes with the report's mends made, as testcheck --mend writes them.
QByteArray mended(const FileBytes &file, const Checker::Report &report)
{
    return Checker::mendedBytes(file, Checker::mends(report)).value_or(QByteArray());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FileBytes file = fileOf(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        const Checker::Report report = Checker::check(file);
        said(report);
        if (Checker::mends(report).empty() || !report.readWhole)
            return 0;
        const FileBytes copy = fileOf(mended(file, report));
        const Checker::Report again = Checker::check(copy);
        said(again);
        // What one mend leaves, a second does not change.
        if (!Checker::mends(again).empty())
            check(mended(copy, again) == copy.bytes);
    } catch (const Failure &) {
        // Our own failure, in words: as the quiz would fail on the file.
    }
    return 0;
}
