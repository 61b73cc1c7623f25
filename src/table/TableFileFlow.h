#pragma once

class CheatTableEngine;

// The "Save Table" and "Open Table" commands: pick the path, then save or load the table file.
namespace TableFileFlow {

// Asks for a path and saves the whole table there; nothing when no path is given.
void SaveTable(CheatTableEngine& table);

// Asks for a table file and loads it. Into a table that is not empty it asks "Merge table?":
// Yes keeps the current entries, No replaces them, Cancel or closing the box keeps the table as
// it was. The loaded entries are appended in file order.
void OpenTable(CheatTableEngine& table);

} // namespace TableFileFlow
