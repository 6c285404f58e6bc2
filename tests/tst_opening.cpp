#include "opening.h"
#include "testwriter.h"

#include "checker.h"
#include "failure.h"
#include "testlayout.h"
#include "wording.h"

#include "qstringprint.h"
#include "casename.h"
#include "fixturedir.h"
#include "teachersfiles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {


// The rows whose test only the teacher can finish in the editor, and why
// opening cannot tell what they meant. Each must still fall short when
// opened, so that a row opening learns to mend is taken off this list.
const std::map<std::string, std::string> needTheTeacher = {
    {"OptionMissing", "an option line is missing: its words are the teacher's, and until they are typed every later "
                      "item is read a line early"},
    {"OptionMissingAndALaterCommaPutsItBackInStep", "an option line is missing: its words are the teacher's"},
    {"TwoOptionsMissing", "two option lines are missing: their words are the teacher's"},
    {"OptionExtra", "question 4 has a line too many: which of them is not meant only the teacher knows"},
    {"TitleBlank", "the title is blank: its words are the teacher's"},
    {"TitleForgotten", "the file starts with question 1: the title's words are the teacher's, and until they are typed "
                       "every item is read one place early"},
    {"OptionBlank", "an option is blank: its words are the teacher's"},
    {"RightOptionBlank", "the right option is blank: its words are the teacher's"},
    {"EndsBeforeAKey", "the file ends at question 5: the rest is the teacher's to write"},
    {"EndsInsideOptions", "the file ends in question 3: the rest is the teacher's to write"},
    {"EmptyAfterTitle", "the file is the title alone: the questions are the teacher's to write"},
    {"EmptyFile", "the file is empty: the test is the teacher's to write"},
    {"TextCutEvenAtTheSmallestSize", "a question too long for the screen: the quiz reads it whole, so there is nothing "
                                     "to mark, and only the teacher can shorten it"},
};

struct Field
{
    int question;
    int part;
    auto operator<=>(const Field &) const = default;
};

std::string named(Field field)
{
    return "item " + std::to_string(field.question) + '.' + std::to_string(field.part);
}

std::map<Field, QString> itemsOf(const Checker::Report &report)
{
    std::map<Field, QString> items;
    for (const Checker::ReadItem &item : report.items)
        items[{item.item.question(), item.item.part()}] = item.value;
    return items;
}

Checker::Report checkedBytes(const QByteArray &bytes)
{
    FixtureDir dir(bytes);
    return Checker::check(FileBytes::read(u"тестирование.txt"_s));
}

class TeachersFilesInTheEditor : public testing::TestWithParam<TeacherFile>
{
};

// The teacher opens the file in the editor, chooses the keys it left unchosen
// as they meant them, keeps what it marks as meant, and saves: the file then
// checks clean, a pupil who knows the answers gets 10, and every field the quiz
// read otherwise than meant was marked for the teacher to see.
TEST_P(TeachersFilesInTheEditor, SaveAsMeant)
{
    const TeacherFile &c = GetParam();
    const Checker::Report meant = checkedBytes(saved(c.meant()));
    ASSERT_TRUE(meant.complete());
    const std::map<Field, QString> meantItems = itemsOf(meant);

    FixtureDir dir(saved(c.written()));
    const Checker::Report asWritten = Checker::check(FileBytes::read(u"тестирование.txt"_s));
    const std::map<Field, QString> readItems = itemsOf(asWritten);
    const Editor::Opened opened = Editor::open(FileBytes::read(u"тестирование.txt"_s));
    std::ostringstream faults;

    // The report is the checker's on the file as it is.
    std::vector<std::pair<size_t, qint64>> found, reported;
    for (const Checker::Finding &f : asWritten.findings)
        found.emplace_back(f.kind.index(), f.line);
    for (const Checker::Finding &f : opened.report.findings)
        reported.emplace_back(f.kind.index(), f.line);
    EXPECT_EQ(reported, found);
    EXPECT_EQ(itemsOf(opened.report), readItems);

    // Each mark tells what the quiz reads there now, and the form holds something else.
    std::set<Field> marked;
    for (const Editor::Meant &m : opened.meant) {
        const Field field{m.item.question(), m.item.part()};
        EXPECT_TRUE(marked.insert(field).second) << named(field) << " marked twice";
        const auto read = readItems.find(field);
        EXPECT_EQ(m.readAtAll, read != readItems.end()) << named(field);
        EXPECT_EQ(m.read, read != readItems.end() ? read->second : QString()) << named(field);
        EXPECT_TRUE(!m.readAtAll || opened.test.text(m.item) != m.read)
            << named(field) << " marked, yet the form holds what the quiz reads: " << m.read.toStdString();
    }

    // Every field read otherwise than meant is marked, but a key left unchosen: the form shows that itself.
    Editor::Test test = opened.test;
    for (const auto &[field, value] : meantItems) {
        const auto read = readItems.find(field);
        const bool unchosenKey = field.part == TestLayout::Key && test.questions[field.question - 1].key == 0;
        if ((read == readItems.end() || read->second != value) && !marked.contains(field) && !unchosenKey)
            faults << named(field) << " is read as «" << (read == readItems.end() ? "nothing" : read->second.toStdString())
                   << "», meant «" << value.toStdString() << "», and not marked\n";
        if (unchosenKey)
            test.questions[field.question - 1].key = TestLayout::keyOption(value).value_or(0);
    }

    // Saved, it checks clean and scores every answer meant.
    const Editor::Written written = Editor::write(test);
    const Checker::Report after = checkedBytes(written.bytes);
    std::set<size_t> meantNotes;
    for (const Checker::Finding &f : meant.findings)
        meantNotes.insert(f.kind.index());
    for (const Checker::Finding &f : after.findings) {
        if (!f.isNote())
            faults << "a cause at line " << f.line << " (kind " << f.kind.index() << ")\n";
        else if (!meantNotes.contains(f.kind.index()))
            faults << "a note at line " << f.line << " (kind " << f.kind.index() << ") the meant file has not\n";
    }
    const int score = quizScore(written.bytes, rightAnswers(meant));
    if (score != 10)
        faults << "the pupil who knows the answers scores " << score << '\n';
    const std::map<Field, QString> savedItems = itemsOf(after);
    for (const auto &[field, value] : meantItems) {
        const auto read = savedItems.find(field);
        if (read == savedItems.end() || read->second != value)
            faults << named(field) << " saved as «" << (read == savedItems.end() ? "nothing" : read->second.toStdString())
                   << "», meant «" << value.toStdString() << "»\n";
    }

    const auto teacher = needTheTeacher.find(c.name);
    if (teacher == needTheTeacher.end())
        EXPECT_TRUE(faults.str().empty()) << faults.str() << Checker::format(u"сохранённый"_s, after).toStdString();
    else
        EXPECT_FALSE(faults.str().empty()) << "opened as meant, though marked as needing the teacher: " << teacher->second;

    // Once the teacher has typed what only they know into the fields, the file saved checks clean too.
    Editor::Test finished = test;
    for (const auto &[field, value] : meantItems)
        finished.setText(Item::of(field.question, field.part), value);
    const Editor::Written done = Editor::write(finished);
    const Checker::Report finishedReport = checkedBytes(done.bytes);
    EXPECT_EQ(finishedReport.exitStatus(), 0) << Checker::format(u"дописанный"_s, finishedReport).toStdString();
    EXPECT_EQ(itemsOf(finishedReport), meantItems);
    EXPECT_EQ(quizScore(done.bytes, rightAnswers(meant)), 10);
}

INSTANTIATE_TEST_SUITE_P(Editor, TeachersFilesInTheEditor, testing::ValuesIn(teachersFiles()), CaseName());

// A line missing or too many: the form holds the teacher's lines where they
// fit, every question after in its place, and only the fields of the
// question the checker cannot be sure of are marked so, never as sure.
TEST(Opening, PutsTheLinesWhereTheyFitAndIsUnsureOnlyWhereALineIsMissingOrExtra)
{
    struct Row
    {
        const char *name;
        Change change;
        std::set<int> doubted; // the questions whose fields are not sure; 0: the title
    };
    const Row rows[] = {
        {"OptionMissingInQuestion1", [](QStringList &l) { l.removeAt(3); }, {0, 1}},
        {"OptionMissingInQuestion5", [](QStringList &l) { l.removeAt(27); }, {5}},
        {"TextMissingInQuestion7", [](QStringList &l) { l.removeAt(37); }, {7}},
        {"OptionExtraInQuestion4", [](QStringList &l) { l.insert(22, u"Семь"_s); }, {4}},
        {"StrayLineBetweenQuestions", [](QStringList &l) { l.insert(31, u"Часть 2"_s); }, {6}},
        {"TitleForgotten", [](QStringList &l) { l.removeAt(0); }, {}},
    };
    const QStringList meant = exampleLines();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FixtureDir dir;
        dir.write(windows1251(example(row.change)()));
        const Editor::Opened opened = Editor::open(FileBytes::read(u"тестирование.txt"_s));
        const std::string report = Checker::format(u"тестирование.txt"_s, opened.report).toStdString();
        bool someUnsure = false;
        for (const Editor::Meant &m : opened.meant) {
            EXPECT_EQ(m.sure, !row.doubted.contains(m.item.question())) << m.item.name().toStdString() << "\n" << report;
            someUnsure = someUnsure || !m.sure;
        }
        EXPECT_EQ(someUnsure, !row.doubted.empty()) << report;
        // Every question the checker is sure of is as meant, not shifted.
        for (int slot = 0; slot < TestLayout::itemCount; ++slot) {
            const Item item = Item::at(slot);
            if (row.doubted.contains(item.question()) || (item.isTitle() && std::string(row.name) == "TitleForgotten"))
                continue;
            EXPECT_EQ(opened.test.text(item), meant[slot]) << item.name().toStdString() << "\n" << report;
        }
    }
}

TEST(Opening, FailsAsTheQuizDoesOnAFileItCannotRead)
{
    FixtureDir dir;
    EXPECT_THROW(Editor::open(FileBytes::read(u"тестирование.txt"_s)), Failure);
    QDir().mkdir(u"папка.txt"_s);
    EXPECT_THROW(Editor::open(FileBytes::read(u"папка.txt"_s)), Failure);
}

} // namespace
