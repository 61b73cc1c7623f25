/*
 * Pins what the user sees of the theme helpers: enum names and the order in which lists offer
 * them, brush colours, icon pictures, and the boolean converter. Names and colours are compared
 * literally, so a change to a shown text or a colour has to be made here as well.
 */
#include "Themes/Brushes.h"
#include "Themes/EnumDisplay.h"
#include "Themes/Icons.h"
#include "Themes/ViewConverters.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Gathers the names a list would show, in the order EnumerationValues gives, so one comparison
// covers membership, order and text.
template <class E>
QStringList Offered()
{
    QStringList names;
    for (E value : EnumerationValues<E>())
        names << DisplayName(value);
    return names;
}

TEST(EnumDisplayTest, ListsOfferEveryMemberButTheHiddenOnesInOrder)
{
    EXPECT_EQ(Offered<ValueDataType>(),
              (QStringList{"Byte (hex)", "Byte", "SByte", "Int16 (hex)", "Int16", "UInt16", "Int32 (hex)", "Int32",
                           "UInt32", "Int64 (hex)", "Int64", "UInt64", "Float", "Double", "8 Bits", "Byte Array",
                           "String", "Unicode String"}));
    EXPECT_EQ(Offered<ScanOption>(), (QStringList{"Bigger Than", "Exact Value", "Smaller Than", "Unknown Value",
                                                  "Value Between", "Not Equal"}));
    EXPECT_EQ(Offered<RescanOption>(),
              (QStringList{"Bigger Than", "Changed", "Decreased", "Decreased By", "Exact Value", "Increased",
                           "Increased By", "Smaller Than", "Unchanged", "Value Between", "Not Equal", "Realistic",
                           "Realistic Changed"}));
    EXPECT_EQ(Offered<ScanRegionPreference>(), (QStringList{"Dont Care", "Exclude", "Include"}));
}

TEST(EnumDisplayTest, DisplayNamesOfSingleMembers)
{
    struct Case {
        QString got;
        QString want;
    };
    // Members left out of the lists, such as Pointer and Custom, still have a name. A number
    // outside the enum is shown as itself: 25 gives "25" and -1 gives "-1".
    const Case cases[] = {
        {DisplayName(ValueDataType::Bits), "8 Bits"},
        {DisplayName(ValueDataType::Int32Hex), "Int32 (hex)"},
        {DisplayName(ValueDataType::Pointer), "<Pointer>"},
        {DisplayName(RescanOption::Custom), "Custom"},
        {DisplayName(static_cast<ValueDataType>(25)), "25"},
        {DisplayName(static_cast<ScanOption>(-1)), "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(EnumDisplayTest, ComboShowsAValueItDoesNotOfferWithoutChangingIt)
{
    QComboBox combo;
    FillCombo<ValueDataType>(&combo);
    ASSERT_EQ(combo.count(), 18);
    SelectInCombo(&combo, ValueDataType::Float);
    EXPECT_EQ(combo.currentText(), "Float");
    EXPECT_EQ(combo.currentData().toInt(), static_cast<int>(ValueDataType::Float));
    // Pointer is not among the 18 entries, yet text and data must both follow it; otherwise
    // showing such a value in a combo could silently turn it into another.
    SelectInCombo(&combo, ValueDataType::Pointer);
    EXPECT_EQ(combo.currentText(), "<Pointer>");
    EXPECT_EQ(combo.currentData().toInt(), static_cast<int>(ValueDataType::Pointer));
}

TEST(ViewConvertersTest, NegateBoolean)
{
    EXPECT_EQ(NegateBoolean(true), false);
    EXPECT_EQ(NegateBoolean(false), true);
    // No value stays no value instead of turning into true or false.
    EXPECT_EQ(NegateBoolean(std::nullopt), std::nullopt);
}

TEST(BrushesTest, Colours)
{
    EXPECT_EQ(Brushes::YellowBrush.rgba(), 0xFFE3B104u);
    EXPECT_EQ(Brushes::GreenBrush.rgba(), 0xFF22B14Cu);
}

// Whether the icon's picture holds the colour somewhere.
bool Contains(const QIcon& icon, const QColor& colour)
{
    // The match is exact, so pixels blended at an edge do not count; one pixel in the pure colour
    // is enough.
    const QImage image = icon.pixmap(32, 32).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgba() == colour.rgba())
                return true;
    return false;
}

TEST(IconsTest, IconsAreThereInTheirColours)
{
    EXPECT_FALSE(Icons::Application().isNull()) << "the resource is compiled in";
    // An icon can be non-null and still draw nothing, so the picture is rendered too.
    EXPECT_FALSE(Icons::Application().pixmap(32, 32).isNull());
    EXPECT_TRUE(Contains(Icons::OpenTable(), Brushes::YellowBrush));
    EXPECT_TRUE(Contains(Icons::SaveTable(), Brushes::GreenBrush));
    EXPECT_TRUE(Contains(Icons::SelectProcess(), Qt::black));
    for (const QIcon& icon : {Icons::AddToTable(), Icons::Delete()})
        EXPECT_FALSE(icon.isNull());
}

} // namespace
