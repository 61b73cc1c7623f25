/*
 * Converts table entries to a JSON array and back, and wraps that in file access with error
 * dialogs. Saving writes "$type" first and then the properties; loading picks the entry class from
 * that tag and passes each later member to a setter through a per-class table. The ordered JSON
 * type keeps members in file order, which both the tag check and the setter calls depend on. One
 * refused entry rejects the whole list.
 */
#include "table/SaveLoad.h"

#include <functional>

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <nlohmann/json.hpp>

#include "process/Logger.h"
#include "process/StringResources.h"
#include "table/AddressItem.h"
#include "table/ScriptItem.h"
#include "table/TableDialogs.h"

using Json = nlohmann::ordered_json;

namespace {

// A refused file: the message the user sees.
struct Refusal {
    QString message;
};

// A null string is left out, while an empty one is written as "". This keeps the two apart across
// a save and a load.
void PutText(Json& object, const char* name, const QString& text)
{
    if (!text.isNull())
        object[name] = text.toStdString();
}

Json ToJson(const TableEntry& entry)
{
    Json object = Json::object();
    if (const auto* address = qobject_cast<const AddressItem*>(&entry)) {
        // The tag has to stay the first member, or ReadEntry refuses the file. The members after
        // it are applied on loading in the order they are written here.
        object["$type"] = "AddressItem";
        object["IsActive"] = address->IsActive();
        PutText(object, "Address", address->Address());
        PutText(object, "Value", address->Value());
        object["Length"] = address->Length();
        // Stored as a number, so renumbering the enum would change the meaning of saved tables.
        object["ValueType"] = static_cast<int32_t>(address->ValueType());
        PutText(object, "Description", address->Description());
        object["IsEditing"] = address->IsEditing();
    } else if (const auto* script = qobject_cast<const ScriptItem*>(&entry)) {
        object["$type"] = "ScriptItem";
        PutText(object, "AssemblerScript", script->AssemblerScript());
        PutText(object, "Description", script->Description());
        object["IsEditing"] = script->IsEditing();
        PutText(object, "Value", script->Value());
    }
    object["HasError"] = entry.HasError();
    object["IsInDesignMode"] = entry.IsInDesignMode();
    return object;
}

// --- reading ---

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

template <class... Args>
QString Message(std::string_view message, Args&&... args)
{
    return Text(StringResources::Format(message, std::forward<Args>(args)...));
}

// Reports entries counted from 1: index 0 is entry 1. It throws a Refusal that Deserialize turns
// into its result, so the checks that call it need no else branch.
[[noreturn]] void Refuse(size_t index, const QString& what)
{
    throw Refusal{Message(StringResources::TableFile_BadEntry, index + 1, what.toStdString())};
}

// Strict: a number or the text "true" is refused.
bool AsBool(const Json& value, size_t index, const std::string& name)
{
    if (!value.is_boolean())
        Refuse(index, Message(StringResources::TableFile_NotBoolean, name));
    return value.get<bool>();
}

// JSON null becomes a null string, which PutText leaves out at the next save.
QString AsText(const Json& value, size_t index, const std::string& name)
{
    if (value.is_null())
        return QString();
    if (!value.is_string())
        Refuse(index, Message(StringResources::TableFile_NotText, name));
    return QString::fromStdString(value.get<std::string>());
}

// Non-negative numbers are parsed as unsigned and compared as such, since 18446744073709551615
// would turn into -1 as an int64. That branch skips `low`, which is right as long as `low` is not
// above zero; the callers pass 0 and INT32_MIN. A value such as 3.0 is a float and is refused.
int32_t AsInt32(const Json& value, size_t index, const std::string& name, int64_t low, int64_t high)
{
    const bool integer = value.is_number_integer();
    const bool inRange = integer && (value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(high)
                                                                : value.get<int64_t>() >= low && value.get<int64_t>() <= high);
    if (!inRange)
        Refuse(index, Message(StringResources::TableFile_NotWholeNumber, name, low, high));
    return static_cast<int32_t>(value.get<int64_t>());
}

// Ties a member name in the file to the code that checks and applies its value. The index and the
// name are passed along for error messages.
template <class Entry>
struct Member {
    const char* name;
    // Nothing for read-only members, which are skipped.
    std::function<void(Entry&, const Json&, size_t index, const std::string& name)> apply;
};

// Has no general definition, so an entry class without its own table fails to link.
template <class Entry>
const std::vector<Member<Entry>>& MembersOf();

template <>
const std::vector<Member<AddressItem>>& MembersOf<AddressItem>()
{
    constexpr int64_t int32Low = INT32_MIN, int32High = INT32_MAX;
    static const std::vector<Member<AddressItem>> members = {
        {"IsActive", [](AddressItem& e, const Json& v, size_t i, const std::string& n) { e.SetIsActive(AsBool(v, i, n)); }},
        {"Address", [](AddressItem& e, const Json& v, size_t i, const std::string& n) { e.SetAddress(AsText(v, i, n)); }},
        {"Value", [](AddressItem& e, const Json& v, size_t i, const std::string& n) { e.SetValue(AsText(v, i, n)); }},
        {"Length",
         [](AddressItem& e, const Json& v, size_t i, const std::string& n) {
             // Checked before the setter is called, so an oversized length refuses the file with a
             // message that names the allowed range.
             e.SetLength(AsInt32(v, i, n, 0, AddressItem::MaxLength));
         }},
        {"ValueType",
         [](AddressItem& e, const Json& v, size_t i, const std::string& n) {
             e.SetValueType(static_cast<ValueDataType>(AsInt32(v, i, n, int32Low, int32High)));
         }},
        {"Description",
         [](AddressItem& e, const Json& v, size_t i, const std::string& n) { e.SetDescription(AsText(v, i, n)); }},
        // Kept in the file, but a loaded address entry always refreshes.
        {"IsEditing", [](AddressItem&, const Json& v, size_t i, const std::string& n) { (void)AsBool(v, i, n); }},
        {"HasError", nullptr},
        {"IsInDesignMode", nullptr},
    };
    return members;
}

// Here IsEditing is restored, unlike for address entries. Value is written when saving but skipped
// when loading.
template <>
const std::vector<Member<ScriptItem>>& MembersOf<ScriptItem>()
{
    static const std::vector<Member<ScriptItem>> members = {
        {"AssemblerScript",
         [](ScriptItem& e, const Json& v, size_t i, const std::string& n) { e.SetAssemblerScript(AsText(v, i, n)); }},
        {"Description",
         [](ScriptItem& e, const Json& v, size_t i, const std::string& n) { e.SetDescription(AsText(v, i, n)); }},
        {"IsEditing", [](ScriptItem& e, const Json& v, size_t i, const std::string& n) { e.SetIsEditing(AsBool(v, i, n)); }},
        {"Value", nullptr},
        {"HasError", nullptr},
        {"IsInDesignMode", nullptr},
    };
    return members;
}

// The member a file's name sets: the exact name first, otherwise one that differs only in case.
template <class Entry>
const Member<Entry>* FindMember(const std::string& name)
{
    const auto& members = MembersOf<Entry>();
    // The exact pass runs over the whole table first, so a name differing in case cannot win over
    // an exact match. "value" still finds "Value".
    for (const auto& member : members)
        if (name == member.name)
            return &member;
    const QString wanted = QString::fromStdString(name);
    for (const auto& member : members)
        if (wanted.compare(QLatin1String(member.name), Qt::CaseInsensitive) == 0)
            return &member;
    return nullptr;
}

// Builds the entry and applies its members in file order, through the setters.
template <class Entry>
std::shared_ptr<TableEntry> Build(const Json& object, size_t index)
{
    auto entry = std::make_shared<Entry>();
    bool first = true;
    // Names without a member are ignored. If "Address" and "address" both occur, both are applied
    // and the later one wins.
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Skips by position, which relies on ReadEntry having checked that the first member is the
        // tag.
        if (std::exchange(first, false))
            continue; // "$type"
        const Member<Entry>* member = FindMember<Entry>(it.key());
        // A bad value throws from here, and the half-filled entry is released with its shared
        // pointer.
        if (member && member->apply)
            member->apply(*entry, it.value(), index, it.key());
    }
    return entry;
}

std::shared_ptr<TableEntry> ReadEntry(const Json& object, size_t index)
{
    if (!object.is_object())
        Refuse(index, Message(StringResources::TableFile_NotAnObject));
    // The empty test has to come first, as an empty object has no first member to look at.
    if (object.empty() || object.begin().key() != "$type")
        Refuse(index, Message(StringResources::TableFile_TypeFirst));
    const Json& tag = object.begin().value();
    if (!tag.is_string())
        Refuse(index, Message(StringResources::TableFile_TypeNotText));
    const std::string name = tag.get<std::string>();
    if (name == "AddressItem")
        return Build<AddressItem>(object, index);
    if (name == "ScriptItem")
        return Build<ScriptItem>(object, index);
    if (name == "TableItem")
        Refuse(index, Message(StringResources::TableFile_AbstractType));
    // Refuse does not return, so no return statement is needed after it.
    Refuse(index, Message(StringResources::TableFile_UnknownType, name));
}

// The text as UTF-8, whatever byte-order mark it starts with.
QByteArray AsUtf8(const QByteArray& content)
{
    // Detection relies on the byte-order mark alone. Without one the bytes pass through unchanged
    // and the JSON parser judges them; a UTF-8 mark is cut off, as it is three bytes of no
    // content.
    const auto encoding = QStringConverter::encodingForData(content);
    if (!encoding || *encoding == QStringConverter::Utf8)
        return content.startsWith("\xEF\xBB\xBF") ? content.mid(3) : content;
    QStringDecoder decode(*encoding);
    // Decoding happens on conversion to QString, so hasError has a meaning only after this line.
    const QString text = decode(content);
    if (decode.hasError())
        throw Refusal{Message(StringResources::TableFile_BadText)};
    return text.toUtf8();
}

} // namespace

// Null pointers in the list are left out, so positions in the file can differ from those in the
// list.
std::string SaveLoad::Serialize(const TableItems& root)
{
    Json array = Json::array();
    for (const auto& entry : root)
        if (entry)
            array.push_back(ToJson(*entry));
    // Invalid UTF-8 is written as the replacement character; the default handler would throw and
    // the save would fail.
    return array.dump(2, ' ', false, Json::error_handler_t::replace);
}

SaveLoad::ReadResult SaveLoad::Deserialize(const QByteArray& content)
{
    try {
        const QByteArray utf8 = AsUtf8(content);
        // Tested before parsing because the parser reports empty input as an error.
        if (utf8.trimmed().isEmpty())
            return {};
        const Json document = Json::parse(utf8.begin(), utf8.end());
        if (document.is_null())
            return {};
        if (!document.is_array())
            return {std::nullopt, Message(StringResources::TableFile_NotAList)};
        TableItems entries;
        entries.reserve(document.size());
        // The first refused entry throws out of the loop, so a partial list is not returned.
        for (size_t i = 0; i < document.size(); ++i)
            entries.push_back(ReadEntry(document[i], i));
        return {std::move(entries), QString()};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.message};
    } catch (const std::exception& failure) {
        return {std::nullopt, QString::fromUtf8(failure.what())};
    }
}

// QSaveFile writes to a temporary file and replaces the real one at commit, so an error before
// that leaves the previous table intact. Serializing comes first, so a failure there does not open
// the file at all.
bool SaveLoad::Save(const TableItems& root, const QString& file)
{
    QString error;
    try {
        const std::string text = Serialize(root);
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            error = out.errorString();
        else if (out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
            error = out.errorString();
        else if (!out.commit())
            error = out.errorString();
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    // The error text doubles as the failure flag: each failing branch above must set it, or the
    // save counts as done.
    if (!error.isEmpty()) {
        TableDialogs::ShowError(Message(StringResources::TableFile_CannotSave, file.toStdString(), error.toStdString()));
        return false;
    }
    Logger::Info(StringResources::CheatTableSaved);
    return true;
}

std::optional<TableItems> SaveLoad::Load(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        TableDialogs::ShowError(
            Message(StringResources::TableFile_CannotOpen, file.toStdString(), in.errorString().toStdString()));
        return std::nullopt;
    }
    ReadResult read = Deserialize(in.readAll());
    // readAll returns what it got before a failure, and a truncated text might still parse. The
    // device error therefore overrides an apparently good result, while a message from Deserialize
    // is kept.
    if (in.error() != QFileDevice::NoError && read.error.isEmpty())
        read = {std::nullopt, in.errorString()};
    if (!read.error.isEmpty())
        TableDialogs::ShowError(read.error);
    // The explicit move is needed because a member of a local variable would otherwise be copied.
    return std::move(read.entries);
}
