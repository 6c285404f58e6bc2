// Feeds arbitrary bytes to the examiner as the test file, through the whole
// calling order of a run: Begin, ten pairs of Advance and CheckAnswer, and the
// last Advance. A short file may end the run with our failure; anything else
// (a crash, a sanitizer report, a text longer than the reader keeps or not
// well-formed, a result that cannot be) is a finding.
#include "examiner.h"
#include "failure.h"

#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// No text is kept longer than a box can show, however long it is in the file,
// and every text is whole characters, whatever bytes it came from.
bool showable(const QString &text)
{
    return text.size() <= TestFile::longestKept && text.isValidUtf16();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // From memory, as the checker and the editor read a file: the reading is the one the quiz does.
    Examiner examiner{TestSource(FileBytes{TestFile::fileName, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))})};
    try {
        check(showable(examiner.Begin()));
        for (size_t n = 1; n <= Examiner::QuestionCount; ++n) {
            const auto step = examiner.Advance();
            check(std::holds_alternative<Question>(step));
            const Question &question = std::get<Question>(step);
            check(showable(question.text));
            for (const QString &option : question.options)
                check(showable(option));
            // The answers come from the input too: none, or option 1 to 4.
            const int answer = size >= n ? data[size - n] % 5 : 0;
            examiner.CheckAnswer(answer ? OptionNumber(answer) : std::nullopt);
        }
        const auto end = examiner.Advance();
        check(std::holds_alternative<Result>(end));
        const Result &result = std::get<Result>(end);
        check(result.correctCount >= 0 && result.correctCount <= 10);
        const int c = result.correctCount;
        check(result.grade == (c == 10 ? 5 : c > 6 ? 4 : c > 4 ? 3 : 2));
        check(result.ResultText == QStringLiteral("Количество правильных ответов = ") + QString::number(c));
        check(result.GradeText == QStringLiteral("Ваша оценка ") + QString::number(result.grade));
    } catch (const Failure &failure) {
        check(failure.kind() == Failure::Kind::PastEnd);
    }
    return 0;
}
