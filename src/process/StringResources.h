/*
 * Holds message texts as compile-time string views and fills their placeholders on request. Texts
 * without a placeholder can be shown as they are; the others go through Format, which matches
 * arguments by position. The texts are read as format strings only at run time, so the compiler
 * does not check a message against its arguments: adding or renumbering a placeholder means
 * changing the calls that fill it.
 */
#pragma once

#include <string_view>

#include <fmt/format.h>

// The user-visible messages. Composite texts use numbered placeholders ("{0}", "{1:X}");
// fill them with StringResources::Format. A value printed with ":X" must be passed unsigned
// in its type's width so that negative values show as two's complement.
namespace StringResources {

inline constexpr std::string_view ScriptErrors_MissingOrTooManyParameters = "Too less/many parameters";
// The single quotes belong to the text, so the caller passes the bare name: "foo" gives 'foo' is
// already defined. The other messages with '{0}' work the same way.
inline constexpr std::string_view ScriptErrors_IsAlreadyDefined = "'{0}' is already defined";
inline constexpr std::string_view ScriptErrors_TheModuleNameDoesNotExist = "The module name '{0}' does not exist!";
inline constexpr std::string_view ScriptErrors_IsNullOrNotAValidAddress = "'{0}' is 0 or not a valid address";
inline constexpr std::string_view ScriptErrors_CannotFindAobFor = "Cannot find aob for '{0}'";
inline constexpr std::string_view ScriptErrors_AssertFailed = "Bytes at '{0}' are not what was expected";
inline constexpr std::string_view ScriptErrors_InvalidSizeFor = "Invalid size for '{0}'";
inline constexpr std::string_view ScriptErrors_InvalidOffsetForReadstatic = "Invalid offset parameter";
inline constexpr std::string_view Keyword = "Keyword";
inline constexpr std::string_view Parameter = "parameter";
inline constexpr std::string_view Error = "Error";
inline constexpr std::string_view FailedToDisassemble = "Failed to disassemble";
inline constexpr std::string_view ScannerError_StartAddressCannotBeEndAddress = "Error scanning for '{0}', start address cannot be >= end address";
inline constexpr std::string_view ScannerError_WildcardOnlyPattern = "A byte pattern of wildcards only matches everywhere; give at least one byte";
inline constexpr std::string_view ScannerError_EmptyPattern = "The byte pattern is empty";
inline constexpr std::string_view InvalidHexCharacter = "A hex string must contain only hex digits: 0-9 and A-F";
inline constexpr std::string_view InvalidHexStringSize = "A hex string must contain an even number of hex digits";
inline constexpr std::string_view InvalidUnsignedInteger1 = "Only non-negative integers are allowed";
inline constexpr std::string_view InvalidUnsignedInteger2 = "The value is not an unsigned hexadecimal or decimal integer";
// The upper bound is one argument printed twice, in decimal and in hex: 0 and 255 give "between 0
// and 255 (0xFF) inclusive". The X form accepts integers, so passing a bound as ready-made text
// makes Format throw.
inline constexpr std::string_view InvalidUnsignedInteger3 = "Value must be between {0} and {1} (0x{1:X}) inclusive";
// Differs from the message above in showing the lower bound in hex too: 16 and 255 give "between
// 16 (0x10) and 255 (0xFF)".
inline constexpr std::string_view InvalidUnsignedInteger4 = "Value must be between {0} (0x{0:X}) and {1} (0x{1:X}) inclusive";
inline constexpr std::string_view InvalidEscapeSequence = "Unknown character escape sequence: {0}";
inline constexpr std::string_view InvalidEscapeSequence2 = "Unknown string escape sequence: {0}";
inline constexpr std::string_view InvalidListValue = "Value in list can't be empty";
inline constexpr std::string_view InvalidListValue2 = "List elements must be separated with commas";
inline constexpr std::string_view CouldNotConvert = "Could not convert it from a string: {0}";
inline constexpr std::string_view InvalidSingle = "Value must be a 32-bit floating point number";
inline constexpr std::string_view InvalidString1 = "A string must contain the value 'null' or must be enclosed in double quotes (\")";
inline constexpr std::string_view InvalidString2 = "A string must be enclosed in double quotes (\")";
inline constexpr std::string_view InvalidInteger1 = "The value is not a hexadecimal or decimal integer";
inline constexpr std::string_view InvalidInteger2 = "The value is too small";
inline constexpr std::string_view InvalidInteger3 = "The value is too big";
// Same wording as InvalidUnsignedInteger3 but a separate constant, so a change to one does not
// reach the other.
inline constexpr std::string_view InvalidInteger4 = "Value must be between {0} and {1} (0x{1:X}) inclusive";
// Takes three arguments although it names two bounds: {2} is put directly before the 0x of the
// lower bound. It must be passed even when nothing should appear there, as an empty text, because
// a missing argument throws.
inline constexpr std::string_view InvalidInteger5 = "Value must be between {0} ({2}0x{0:X}) and {1} (0x{1:X}) inclusive";
inline constexpr std::string_view InvalidDouble = "Value must be a 64-bit floating point number";
inline constexpr std::string_view InvalidBoolean = "Value must be a boolean value (True or False)";
inline constexpr std::string_view InvalidChar = "A character must be enclosed in single quotes (')";
inline constexpr std::string_view InvalidDecimal = "Value must be a Decimal";
inline constexpr std::string_view ScriptErrors_IsBeingDefinedMoreThanOnce = "'{0}' is being defined more than once";
inline constexpr std::string_view ScriptErrors_SymbolIsNotDefined = "'{0}' is not defined!";
inline constexpr std::string_view ScriptErrors_ThisInstructionCanTBeCompiled = "This instruction can't be compiled: '{0}'";
inline constexpr std::string_view ScriptErrors_WasSupposedToBeAddedToTheSymbolListButIsnTDeclared = "'{0}' was supposed to be added to the symbol list but isn't declared";
inline constexpr std::string_view ScriptErrors_ThisAddressSpecifierIsNotValid = "This address specifier is not valid: '{0}'";
inline constexpr std::string_view ScriptErrors_FailedToWriteAssembledBytesTo = "Failed to write assembled bytes to: '{0}'";
inline constexpr std::string_view AssemblerEngine_CannotAssemble = "Assembler error: Cannot assemble '{0}'";
inline constexpr std::string_view ScriptErrors_FailedToDeallocate = "Failed to deallocate: '{0}'";
inline constexpr std::string_view ScannerError_ScanError = "Scan error: '{0}'";
inline constexpr std::string_view Error_InvalidScanValue = "The scan value is invalid for the current value type";
inline constexpr std::string_view ScannerError_UnknownValueNeedsNumber = "An unknown initial value can only be scanned for number types";
inline constexpr std::string_view ScannerError_ValueTypeChanged = "The value type differs from the one the scan started with; reset the scan first";
inline constexpr std::string_view ScannerError_NotAttached = "No process is attached";
inline constexpr std::string_view ScannerError_NoMemoryMap = "The memory map of the process cannot be read";
inline constexpr std::string_view ScriptGenerator_UniqueAob = "unique";
inline constexpr std::string_view ScriptGenerator_NotUniqueAob = "WARNING, NOT UNIQUE!";
inline constexpr std::string_view ScriptGenerator_ModuleNameNotFound = "Module name '{0}' not found!";
inline constexpr std::string_view ScriptGenerator_EndAddressSmallerOrEqualStartAddress = "End address cannot be smaller or equal than start address (region scan).";
inline constexpr std::string_view ScriptGenerator_SymbolName = "Symbol Name:";
inline constexpr std::string_view Column_Description = "Description";
inline constexpr std::string_view CheatTableSaved = "Cheat table saved!";
inline constexpr std::string_view CheatTable_MergeTable = "Merge table?";
// {0} is the table's location and {1} the reason, in the same order as in TableFile_CannotOpen, so
// both can be filled by the same kind of call.
inline constexpr std::string_view TableFile_CannotSave = "Could not save the table to '{0}': {1}";
inline constexpr std::string_view TableFile_CannotOpen = "Could not open the table '{0}': {1}";
inline constexpr std::string_view TableFile_NotAList = "The table file must hold a list of entries";
inline constexpr std::string_view TableFile_BadText = "The table file's text is not valid";
// Wraps a second message as {1}: 3 with TableFile_NotAnObject reads "Entry 3: an entry must be an
// object". Where the inner message has placeholders, fill it first and pass the result as an
// argument. Arguments are inserted as they are, so braces in an entry's text do no harm there,
// whereas formatting the joined text again would read them as placeholders.
inline constexpr std::string_view TableFile_BadEntry = "Entry {0}: {1}";
inline constexpr std::string_view TableFile_NotAnObject = "an entry must be an object";
// The quotes and the $ are literal text; only braces have a meaning to the formatter.
inline constexpr std::string_view TableFile_TypeFirst = "the first member must be \"$type\"";
inline constexpr std::string_view TableFile_TypeNotText = "\"$type\" must be a text";
inline constexpr std::string_view TableFile_AbstractType = "the entry type \"TableItem\" cannot be created";
inline constexpr std::string_view TableFile_UnknownType = "unknown entry type \"{0}\"";
inline constexpr std::string_view TableFile_NotBoolean = "\"{0}\" must be true or false";
inline constexpr std::string_view TableFile_NotText = "\"{0}\" must be a text";
// The name comes first, then the lowest and the highest accepted value: Size, 0 and 255 give
// "Size" must be a whole number from 0 to 255.
inline constexpr std::string_view TableFile_NotWholeNumber = "\"{0}\" must be a whole number from {1} to {2}";
inline constexpr std::string_view aaaaaa = "aaaaaa";

// Fills a message's numbered placeholders.
template <class... Args>
std::string Format(std::string_view message, Args&&... args)
{
    // fmt::runtime is needed because message is a function parameter, not a constant the compiler
    // could check. A placeholder without a matching argument, or a format that does not suit the
    // argument's type, throws fmt::format_error; surplus arguments are ignored. Numbered and plain
    // {} placeholders cannot be mixed in one message, and a literal brace has to be doubled.
    return fmt::format(fmt::runtime(message), std::forward<Args>(args)...);
}

} // namespace StringResources
