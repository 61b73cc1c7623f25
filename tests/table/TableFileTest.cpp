/*
 * Checks how tables are written to and read from files, at two levels: SaveLoad turns entries into
 * JSON and back, and TableFileFlow adds the questions put to the user. The dialogs are answered
 * from a script, so a test queues paths and answers first, runs the flow, then looks at the boxes
 * recorded. One known table, compared byte for byte, fixes the file format. The refusal and
 * failed-save tests share one rule: when something goes wrong, the table in memory or the file on
 * disk stays as it was.
 */
#include <sys/resource.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "RecordingDialogs.h"
#include "process/Logger.h"
#include "table/AddressItem.h"
#include "table/CheatTableEngine.h"
#include "table/SaveLoad.h"
#include "table/ScriptItem.h"
#include "table/TableFileFlow.h"

namespace {

// Byte for byte what the program writes for one default address entry and one script entry.
constexpr const char* KnownTable = R"([
  {
    "$type": "AddressItem",
    "IsActive": false,
    "Address": "401000",
    "Value": "??",
    "Length": 0,
    "ValueType": 7,
    "Description": "No Description",
    "IsEditing": false,
    "HasError": false,
    "IsInDesignMode": false
  },
  {
    "$type": "ScriptItem",
    "AssemblerScript": "[ENABLE]\n[DISABLE]",
    "Description": "s",
    "IsEditing": false,
    "Value": "<Script>",
    "HasError": false,
    "IsInDesignMode": false
  }
])";

TableItems KnownEntries()
{
    auto address = std::make_shared<AddressItem>();
    address->SetAddress(QStringLiteral("401000"));
    auto script = std::make_shared<ScriptItem>();
    script->SetAssemblerScript(QStringLiteral("[ENABLE]\n[DISABLE]"));
    script->SetDescription(QStringLiteral("s"));
    return {address, script};
}

// Opened without text mode, so line ends are not translated and the comparison covers the real
// bytes.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The ASSERTs leave only this helper; the calling test goes on after a failure here.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

bool LogHasSaved()
{
    return Logger::BindableLog().Text().find("Cheat table saved!") != std::string::npos;
}

// Each test gets a new folder and a new set of dialogs, which are installed while the fixture
// lives. The log outlives the fixture, so it is cleared before each test; otherwise a save message
// from an earlier test would satisfy LogHasSaved.
class TableFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Logger::BindableLog().Clear();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    RecordingDialogs dialogs;
};

// Covers both halves of the format: the bytes are exactly the known ones, and loading then saving
// again loses or reorders nothing.
TEST_F(TableFile, SavesTheExactBytesAndSaveLoadSaveIsIdentical)
{
    const QString path = Path("known.tarvoklinux");
    ASSERT_TRUE(SaveLoad::Save(KnownEntries(), path));
    EXPECT_EQ(ReadAll(path).toStdString(), std::string(KnownTable));
    EXPECT_TRUE(LogHasSaved());
    EXPECT_TRUE(dialogs.shown.empty());

    const auto loaded = SaveLoad::Load(path);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 2u);
    const QString again = Path("again.tarvoklinux");
    ASSERT_TRUE(SaveLoad::Save(*loaded, again));
    EXPECT_EQ(ReadAll(again), ReadAll(path));
}

TEST_F(TableFile, EmptyTableAndNullMembersAreLeftOut)
{
    EXPECT_EQ(SaveLoad::Serialize({}), "[]");

    auto script = std::make_shared<ScriptItem>();
    // A null QString, not an empty one: null members are left out of the file. The script text of
    // a new entry is null too, so neither name may appear.
    script->SetDescription(QString());
    const std::string text = SaveLoad::Serialize({script});
    EXPECT_EQ(text.find("AssemblerScript"), std::string::npos);
    EXPECT_EQ(text.find("Description"), std::string::npos);

    // An empty script is not a missing one.
    script->SetAssemblerScript(QStringLiteral(""));
    EXPECT_NE(SaveLoad::Serialize({script}).find("\"AssemblerScript\": \"\""), std::string::npos);
}

// Encodes text as UTF-16 with the low byte first, after the mark FF FE. For example, ü is U+00FC
// and becomes FC 00.
QByteArray Utf16LeWithBom(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    // The length is given, so the array takes exactly the two bytes of the mark.
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// One file content with what loading must give. A check of nullptr leaves the function empty, and
// the test then compares only the number of entries.
struct LoadCase {
    const char* name;
    QByteArray content;
    int entries;                      // -1: the file gives nothing, silently
    std::function<void(const TableItems&)> check;
};

// Lists what the reader accepts: member names in another case, unknown members, missing members
// that take their defaults, and text in UTF-8 or UTF-16 with a byte order mark.
std::vector<LoadCase> FilesThatLoad()
{
    const QByteArray reordered = R"([{"$type":"AddressItem","Description":"d","ValueType":0,"address":"10","Foo":[1,2]}])";
    return {
        {"Known", KnownTable, 2, nullptr},
        {"EmptyArray", "[]", 0, nullptr},
        {"ReorderedLowerCaseUnknownMember", reordered, 1,
         [](const TableItems& items) {
             auto* a = qobject_cast<AddressItem*>(items[0].get());
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->Address(), QStringLiteral("10"));
             EXPECT_EQ(a->Description(), QStringLiteral("d"));
             EXPECT_EQ(a->ValueType(), ValueDataType::ByteHex);
             EXPECT_EQ(a->Value(), QStringLiteral("??"));
         }},
        {"Utf16LeBom", Utf16LeWithBom(R"([{"$type":"ScriptItem","Description":"Grüße"}])"), 1,
         [](const TableItems& items) { EXPECT_EQ(items[0]->Description(), QStringLiteral("Grüße")); }},
        {"Utf8Bom", QByteArray("\xEF\xBB\xBF") + R"([{"$type":"ScriptItem"}])", 1, nullptr},
        {"NullScriptAndDefaults", R"([{"$type":"ScriptItem","AssemblerScript":null,"IsEditing":true}])", 1,
         [](const TableItems& items) {
             auto* s = qobject_cast<ScriptItem*>(items[0].get());
             ASSERT_NE(s, nullptr);
             // A JSON null gives a null script, not an empty one, which keeps the difference that
             // saving makes between the two.
             EXPECT_TRUE(s->AssemblerScript().isNull());
             EXPECT_TRUE(s->IsEditing());
             EXPECT_EQ(s->Description(), QStringLiteral("No Description"));
         }},
        {"AddressEntryEditingFlagIsNotRestored", R"([{"$type":"AddressItem","IsEditing":true,"IsActive":true}])", 1,
         [](const TableItems& items) {
             // An address entry comes back with editing off although the file says true, while the
             // script entry above keeps the flag. IsActive in the same object is restored, so the
             // object was read.
             EXPECT_FALSE(items[0]->IsEditing());
             EXPECT_TRUE(qobject_cast<AddressItem*>(items[0].get())->IsActive());
         }},
        {"Empty", "", -1, nullptr},
        {"WhiteSpace", " \n\t ", -1, nullptr},
        {"JsonNull", "null", -1, nullptr},
    };
}

TEST_F(TableFile, FilesThatLoad)
{
    for (const LoadCase& c : FilesThatLoad()) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        WriteAll(path, c.content);
        const auto loaded = SaveLoad::Load(path);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().message.toStdString();
        dialogs.shown.clear();
        // Blank files and a JSON null give no entries at all, which differs from "[]": that loads
        // as a table with zero entries. Neither shows a box.
        if (c.entries < 0) {
            EXPECT_FALSE(loaded.has_value());
            continue;
        }
        ASSERT_TRUE(loaded.has_value());
        ASSERT_EQ(static_cast<int>(loaded->size()), c.entries);
        if (c.check)
            c.check(*loaded);
    }
}

struct RefuseCase {
    const char* name;
    QByteArray content;
    const char* message; // a part of the message shown
};

// A bad entry anywhere refuses the whole file, even after good ones. The flow must show one error
// and stop before the merge question, leaving the existing entry in place.
TEST_F(TableFile, FilesThatAreRefusedWholeWithOneErrorAndTheTableUnchanged)
{
    const QByteArray good = R"({"$type":"ScriptItem","Description":"good"})";
    // Some cases sit close to accepted input. "$type" must come first and match in case, although
    // other names may differ in case. The type 4294967296 is 2^32, which would become the valid
    // type 0 if cut to 32 bits. The length 2147483647 fits a 32-bit int and is still refused.
    // Entries are counted from 1 in messages, so a bad one after two good ones is "Entry 3".
    const std::vector<RefuseCase> cases = {
        {"TypeSecond", R"([{"Address":"1","$type":"AddressItem"}])", "\"$type\""},
        {"TagInOtherCase", R"([{"$type":"addressitem"}])", "addressitem"},
        {"AbstractTag", R"([{"$type":"TableItem"}])", "TableItem"},
        {"UnknownTag", R"([{"$type":"Pointer"}])", "Pointer"},
        {"TagNotText", R"([{"$type":3}])", "$type"},
        {"LengthText", R"([{"$type":"AddressItem","Length":"x"}])", "Length"},
        {"LengthNegative", R"([{"$type":"AddressItem","Length":-5}])", "Length"},
        {"LengthHuge", R"([{"$type":"AddressItem","Length":2147483647}])", "Length"},
        {"LengthFraction", R"([{"$type":"AddressItem","Length":1.5}])", "Length"},
        {"ValueTypeTooBig", R"([{"$type":"AddressItem","ValueType":4294967296}])", "ValueType"},
        {"ActiveNotBool", R"([{"$type":"AddressItem","IsActive":"true"}])", "IsActive"},
        {"AddressNotText", R"([{"$type":"AddressItem","Address":12}])", "Address"},
        {"NullElement", "[" + good + ",null]", "Entry 2"},
        {"NumberElement", "[" + good + ",7]", "Entry 2"},
        {"BadAfterTwoGood", "[" + good + "," + good + R"(,{"$type":"ScriptItem","IsEditing":1}])", "Entry 3"},
        {"NotJson", "[{\"$type\":", "parse error"},
        {"RootObject", R"({"$type":"ScriptItem"})", "list of entries"},
        {"Missing", QByteArray(), "Could not open"},
    };
    CheatTableEngine table(std::chrono::hours(1));
    auto existing = std::make_shared<ScriptItem>();
    table.Items().Add(existing);
    for (const RefuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        // The "Missing" case has a null array, so no file is written and opening it must fail.
        if (!c.content.isNull())
            WriteAll(path, c.content);
        dialogs.shown.clear();
        dialogs.paths = {path};
        dialogs.answers = {MessageBoxButton::No}; // would clear the table if the load went on
        TableFileFlow::OpenTable(table);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(dialogs.shown[0].buttons, MessageBoxButton::OK);
        EXPECT_TRUE(dialogs.shown[0].message.contains(QString::fromUtf8(c.message)))
            << dialogs.shown[0].message.toStdString();
        ASSERT_EQ(table.Items().Count(), 1);
        // Compares the pointer, so an equal copy of the old entry would not pass.
        EXPECT_EQ(table.Items()[0], existing);
    }
}

// The table starts with one entry and the file holds two. Yes appends, giving 1 + 2 = 3; No
// replaces, giving 2; Cancel and closing the box leave 1. An empty file answered with No still
// clears the table, giving 0.
TEST_F(TableFile, MergeQuestionDecidesWhatHappensToTheTable)
{
    const QString path = Path("two.tarvoklinux");
    ASSERT_TRUE(SaveLoad::Save(KnownEntries(), path));
    const QString empty = Path("empty.tarvoklinux");
    WriteAll(empty, "[]");

    struct Case {
        const char* name;
        QString file;
        MessageBoxButton answer;
        int count;          // entries afterwards
        bool keepsExisting;
    };
    for (const Case& c : {Case{"Yes", path, MessageBoxButton::Yes, 3, true},
                          Case{"No", path, MessageBoxButton::No, 2, false},
                          Case{"Cancel", path, MessageBoxButton::Cancel, 1, true},
                          Case{"Closed", path, MessageBoxButton::None, 1, true},
                          Case{"EmptyFileNo", empty, MessageBoxButton::No, 0, false}}) {
        SCOPED_TRACE(c.name);
        CheatTableEngine table(std::chrono::hours(1));
        auto existing = std::make_shared<ScriptItem>();
        table.Items().Add(existing);
        dialogs.shown.clear();
        dialogs.paths = {c.file};
        dialogs.answers = {c.answer};
        TableFileFlow::OpenTable(table);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].message, QStringLiteral("Merge table?"));
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Tarvok"));
        EXPECT_EQ(dialogs.shown[0].buttons, MessageBoxButton::Yes | MessageBoxButton::No | MessageBoxButton::Cancel);
        ASSERT_EQ(table.Items().Count(), c.count);
        // The count is tested first because the table is empty after the "EmptyFileNo" case and
        // has no entry 0.
        EXPECT_EQ(table.Items().Count() > 0 && table.Items()[0] == existing, c.keepsExisting);
        if (c.count == 3) {
            EXPECT_NE(qobject_cast<AddressItem*>(table.Items()[1].get()), nullptr) << "appended in file order";
        }
    }

    // Into an empty table nothing is asked; no path means nothing happens.
    CheatTableEngine table(std::chrono::hours(1));
    dialogs.shown.clear();
    // The first call loads two entries into the empty table without a question. The second gets a
    // null path, as when the user cancels, and must leave those two alone; loading again would
    // have asked about merging.
    dialogs.paths = {path, QString()};
    TableFileFlow::OpenTable(table);
    TableFileFlow::OpenTable(table);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(table.Items().Count(), 2);
}

TEST_F(TableFile, SaveFlowWritesTheTableAndAFailedSaveKeepsTheOldFile)
{
    CheatTableEngine table(std::chrono::hours(1));
    for (auto& e : KnownEntries())
        table.Items().Add(e);
    const QString path = Path("flow.tarvoklinux");
    dialogs.paths = {path, QString()};
    TableFileFlow::SaveTable(table);
    EXPECT_EQ(ReadAll(path).toStdString(), std::string(KnownTable));
    TableFileFlow::SaveTable(table); // no path: nothing
    EXPECT_TRUE(dialogs.shown.empty());

    // A directory that does not exist cannot be written.
    Logger::BindableLog().Clear();
    // Calls SaveLoad directly, since the path is what fails here. The box it shows is counted
    // together with the later one, so the total is 1 now and 2 after the next failure.
    EXPECT_FALSE(SaveLoad::Save(table.Items().Items(), Path("missing/dir/t.tarvoklinux")));
    EXPECT_EQ(dialogs.Errors(), 1);
    EXPECT_FALSE(LogHasSaved());

    // A write that fails midway (file size limit) leaves the old file whole.
    auto big = std::make_shared<ScriptItem>();
    // At 100000 characters the file is far larger than the 4096 bytes allowed below, so the write
    // is certain to hit the limit.
    big->SetAssemblerScript(QString(100000, QLatin1Char('x')));
    table.Items().Add(big);
    const QByteArray before = ReadAll(path);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write return an error that the save can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers the soft limit only. The hard limit stays, so the old value can be set again without
    // special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveLoad::Save(table.Items().Items(), path);
    // The limit holds for the whole process, so it and the signal handler are put back before any
    // check that could write output or leave the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(dialogs.Errors(), 2);
    EXPECT_FALSE(LogHasSaved());
    EXPECT_EQ(ReadAll(path), before);
    // Hidden files are listed too, since a temporary file may be hidden. The one file left is the
    // table saved at the start.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

} // namespace
