#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

class TableEntry;

using TableItems = std::vector<std::shared_ptr<TableEntry>>;

// The table file: the whole cheat table as one JSON array, one object per entry, "$type" first.
namespace SaveLoad {

inline constexpr const char* Extension = "tarvoklinux";

// The file's exact text: two-space indent, LF line ends, null members omitted, "[]" when empty.
std::string Serialize(const TableItems& root);

// What a table file's bytes hold: the entries, nothing (an empty or null document, no message),
// or a failure with its message.
struct ReadResult {
    std::optional<TableItems> entries;
    QString error;
};
// A byte-order mark for UTF-8, UTF-16 or UTF-32 is honoured; without one the text is UTF-8.
// Any bad element refuses the whole file.
ReadResult Deserialize(const QByteArray& content);

// Writes the table to `file` through a temporary file and a rename, so a failure leaves the
// old file as it was. Logs "Cheat table saved!" on success; shows the "Error" box on failure.
bool Save(const TableItems& root, const QString& file);

// The entries of the table file; nothing on an empty or null file, and on a failure, which is
// shown in the "Error" box.
std::optional<TableItems> Load(const QString& file);

} // namespace SaveLoad
