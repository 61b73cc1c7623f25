#pragma once

#include "table/TableEntry.h"

// A table entry that keeps an auto-assembler script; stored and edited, never run from here.
class ScriptItem : public TableEntry
{
    Q_OBJECT
public:
    ScriptItem() = default;

    // Null when the entry has no script.
    QString AssemblerScript() const { return assemblerScript_; }
    void SetAssemblerScript(const QString& script) { SetText(QStringLiteral("AssemblerScript"), assemblerScript_, script); }

private:
    QString assemblerScript_;
};
