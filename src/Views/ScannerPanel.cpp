/*
 * Builds the scan controls and keeps them in step with the settings of whichever scanner is bound.
 * User edits go from a widget handler straight into the scanner's settings; property changes come
 * back through ShowSettings, which rewrites every field and ends in ShowState for the enabled and
 * visible parts. The two directions do not loop, because the text and list handlers use signals
 * that only user actions raise and the check boxes are blocked while they are updated. Bind swaps
 * scanners and Unbind drops the old one together with its connections.
 */
#include "Views/ScannerPanel.h"

#include "Mvvm/AddressVM.h"
#include "Themes/EnumDisplay.h"
#include "process/MemoryEngine.h"
#include "scanner/MemoryScannerEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Created without a parent, like the other helpers' widgets: the layouts filled in the constructor
// hand them to the panel, which then owns and deletes them.
QPushButton* Button(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QComboBox* Combo(const char* name)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setFixedWidth(200);
    return combo;
}

QLineEdit* AddressBox(const char* name)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(200);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QCheckBox* TriState(const QString& text, Qt::CheckState state, const char* name)
{
    auto* box = new QCheckBox(text);
    // Without this a click on a box that starts checked or unchecked would only toggle between
    // those two, and the user could not reach the partly checked state.
    box->setTristate(true);
    box->setCheckState(state);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A region check box: checked includes the regions, unchecked excludes them, partly ignores it.
Qt::CheckState ToCheck(ScanRegionPreference preference)
{
    switch (preference) {
    case ScanRegionPreference::Include:
        return Qt::Checked;
    case ScanRegionPreference::Exclude:
        return Qt::Unchecked;
    default:
        return Qt::PartiallyChecked;
    }
}

// The inverse of ToCheck: a preference shown in a box and read back gives the same preference. The
// default branch takes Qt::PartiallyChecked.
ScanRegionPreference ToPreference(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return ScanRegionPreference::Include;
    case Qt::Unchecked:
        return ScanRegionPreference::Exclude;
    default:
        return ScanRegionPreference::DontCare;
    }
}

// Setting equal text would still move the cursor to the end. While the user types in the middle of
// a box, the edit comes back through ShowSettings, and this comparison leaves the cursor where it
// is.
void ShowText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

ScannerPanel::ScannerPanel(MemoryEngine& hub, QWidget* parent)
    : QWidget(parent),
      hub_(hub),
      firstScanButton_(Button(QStringLiteral("First Scan"), "firstScanButton")),
      nextScanButton_(Button(QStringLiteral("Next Scan"), "nextScanButton")),
      resetScanButton_(Button(QStringLiteral("Reset Scan"), "resetScanButton")),
      firstValue_(new QLineEdit),
      secondValue_(new QLineEdit),
      scanOptionCombo_(Combo("scanOptionCombo")),
      rescanOptionCombo_(Combo("rescanOptionCombo")),
      valueTypeCombo_(Combo("valueTypeCombo")),
      startAddress_(AddressBox("startAddress")),
      endAddress_(AddressBox("endAddress")),
      writable_(TriState(QStringLiteral("Writable"), Qt::Checked, "writableCheck")),
      executable_(TriState(QStringLiteral("Executable"), Qt::PartiallyChecked, "executableCheck")),
      shared_(TriState(QStringLiteral("Shared"), Qt::Unchecked, "sharedCheck"))
{
    setObjectName(QStringLiteral("scannerPanel"));
    setFixedWidth(350);
    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(10, 0, 10, 0);

    auto* scanButtons = new QHBoxLayout;
    // There is nothing to narrow down before a first scan; ShowState takes over this flag once a
    // scanner is bound.
    nextScanButton_->setEnabled(false);
    for (QPushButton* b : {firstScanButton_, nextScanButton_, resetScanButton_})
        scanButtons->addWidget(b, 1);
    panel->addLayout(scanButtons);

    firstValue_->setObjectName(QStringLiteral("firstValue"));
    firstValue_->setPlaceholderText(QStringLiteral("Value"));
    // The upper bound of "Value Between".
    secondValue_->setObjectName(QStringLiteral("secondValue"));
    secondValue_->setPlaceholderText(QStringLiteral("Second Value"));
    secondValue_->setVisible(false);
    panel->addWidget(firstValue_);
    panel->addWidget(secondValue_);

    FillCombo<ScanOption>(scanOptionCombo_);
    FillCombo<RescanOption>(rescanOptionCombo_);
    FillCombo<ValueDataType>(valueTypeCombo_);
    // The scan and rescan lists share one grid cell, so just one of them may be visible at a time.
    // ShowState swaps them after the first scan and after a reset.
    rescanOptionCombo_->setVisible(false);
    // Until a scanner is bound, show what a new one starts with.
    SelectInCombo(scanOptionCombo_, ScanOption::ExactValue);
    SelectInCombo(rescanOptionCombo_, RescanOption::ExactValue);
    SelectInCombo(valueTypeCombo_, ValueDataType::Int32);
    auto* types = new QGridLayout;
    types->addWidget(new QLabel(QStringLiteral("Scan Type")), 0, 0);
    types->addWidget(scanOptionCombo_, 0, 1);
    types->addWidget(rescanOptionCombo_, 0, 1);
    types->addWidget(new QLabel(QStringLiteral("Value Type")), 1, 0);
    types->addWidget(valueTypeCombo_, 1, 1);
    panel->addLayout(types);

    auto* options = new QGroupBox(QStringLiteral("Memory Scan Options"));
    auto* optionsGrid = new QGridLayout(options);
    optionsGrid->addWidget(new QLabel(QStringLiteral("Start")), 0, 0);
    optionsGrid->addWidget(startAddress_, 0, 1);
    optionsGrid->addWidget(new QLabel(QStringLiteral("End")), 1, 0);
    optionsGrid->addWidget(endAddress_, 1, 1);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {writable_, executable_, shared_})
        checks->addWidget(c);
    // The check boxes take row 2 and span both columns, under the labels and the address boxes.
    optionsGrid->addLayout(checks, 2, 0, 1, 2);
    panel->addWidget(options);
    panel->addStretch();

    // The widgets talk to whichever scanner is bound at the time.
    connect(firstScanButton_, &QPushButton::clicked, this, [this] {
        // The scanner is asked at the moment of the click, since the button's enabled state
        // reflects only the last refresh.
        if (scanner_ && scanner_->CanScan())
            scanner_->NewScan();
    });
    connect(nextScanButton_, &QPushButton::clicked, this, [this] {
        if (scanner_ && scanner_->CanScan())
            scanner_->ReScan();
    });
    connect(resetScanButton_, &QPushButton::clicked, this, [this] {
        if (scanner_ && scanner_->CanReset())
            scanner_->ResetScan();
    });
    // textEdited fires for typing but not for setText, so text written by ShowText is not sent
    // back to the settings.
    connect(firstValue_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (scanner_)
            scanner_->Settings().SetFirstValue(text);
    });
    connect(secondValue_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (scanner_)
            scanner_->Settings().SetSecondValue(text);
    });
    // activated fires only when the user picks an entry, so SelectInCombo does not come back
    // through here. Each entry carries its enum value as an int in its item data, which the cast
    // turns back.
    connect(scanOptionCombo_, &QComboBox::activated, this, [this] {
        if (scanner_)
            scanner_->Settings().SetScanOption(static_cast<ScanOption>(scanOptionCombo_->currentData().toInt()));
    });
    connect(rescanOptionCombo_, &QComboBox::activated, this, [this] {
        if (scanner_)
            scanner_->Settings().SetRescanOption(static_cast<RescanOption>(rescanOptionCombo_->currentData().toInt()));
    });
    connect(valueTypeCombo_, &QComboBox::activated, this, [this] {
        if (scanner_)
            scanner_->Settings().SetValueType(static_cast<ValueDataType>(valueTypeCombo_->currentData().toInt()));
    });
    connect(startAddress_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (scanner_)
            scanner_->Settings().StartAddress().SetStringValue(text);
    });
    connect(endAddress_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (scanner_)
            scanner_->Settings().EndAddress().SetStringValue(text);
    });
    // The setter is passed as a member pointer so the three boxes share one handler. The inner
    // lambda copies box and set because it outlives this call.
    auto bindRegion = [this](QCheckBox* box, void (ScanSettingsBase::*set)(ScanRegionPreference)) {
        // Unlike the signals used above, stateChanged also fires when code sets the box, which is
        // why ShowSettings blocks the box's signals.
        connect(box, &QCheckBox::stateChanged, this, [this, box, set] {
            if (scanner_)
                (scanner_->Settings().*set)(ToPreference(box->checkState()));
        });
    };
    bindRegion(writable_, &ScanSettingsBase::SetWriteable);
    bindRegion(executable_, &ScanSettingsBase::SetExecutable);
    bindRegion(shared_, &ScanSettingsBase::SetShared);
}

ScannerPanel::~ScannerPanel()
{
    // Cuts the connections while the members still exist. The QObject base would cut them too, but
    // only after the members are gone.
    Unbind();
}

// Disconnecting keeps the old scanner from refreshing this panel even when another holder keeps it
// alive. Calling this with nothing bound does nothing.
void ScannerPanel::Unbind()
{
    for (const auto& connection : bindings_)
        disconnect(connection);
    bindings_.clear();
    scanner_.reset();
}

// The old scanner is released before the new one is stored, so rebinding never leaves two scanners
// driving the widgets. With nullptr the panel only detaches, and the handlers' checks of scanner_
// then turn edits and clicks into no-ops.
void ScannerPanel::Bind(std::shared_ptr<MemoryScannerEngine> scanner)
{
    Unbind();
    scanner_ = std::move(scanner);
    if (!scanner_)
        return;
    ScanSettings& settings = scanner_->Settings();
    // The two addresses are view models with their own PropertyChanged signal, so they need
    // connections besides the one on the settings.
    for (AddressVM* field : {&settings.StartAddress(), &settings.EndAddress()})
        bindings_.push_back(connect(field, &MyViewModel::PropertyChanged, this, [this] { ShowSettings(); }));
    bindings_.push_back(connect(&settings, &MyViewModel::PropertyChanged, this, [this] { ShowSettings(); }));
    // Only the busy flag affects what is shown here; other progress properties are ignored so that
    // they do not cause a refresh.
    bindings_.push_back(connect(&scanner_->Progress(), &MyViewModel::PropertyChanged, this, [this](const QString& name) {
        if (name == QLatin1String("IsBusy"))
            ShowState();
    }));
    // Signals report only later changes, so the scanner's present settings have to be shown once
    // by hand.
    ShowSettings();
}

// Refreshes everything whichever property changed, so fields that depend on each other, such as a
// value and its type, stay consistent.
void ScannerPanel::ShowSettings()
{
    if (!scanner_)
        return;
    ScanSettings& settings = scanner_->Settings();
    ShowText(firstValue_, settings.FirstValue());
    ShowText(secondValue_, settings.SecondValue());
    // A value that does not parse for the type is marked before the scan refuses it.
    ShowError(firstValue_, settings.NeedsFirstValueField() ? settings.Verify(QStringLiteral("FirstValue")) : QString());
    // A field the chosen scan does not need gets an empty error, which clears any mark left from
    // an earlier scan type.
    ShowError(secondValue_, settings.NeedsSecondValueField() ? settings.Verify(QStringLiteral("SecondValue")) : QString());
    SelectInCombo(scanOptionCombo_, settings.GetScanOption());
    SelectInCombo(rescanOptionCombo_, settings.GetRescanOption());
    SelectInCombo(valueTypeCombo_, settings.ValueType());
    for (auto [box, field] : {std::pair{startAddress_, &scanner_->Settings().StartAddress()},
                              std::pair{endAddress_, &scanner_->Settings().EndAddress()}}) {
        ShowText(box, field->StringValue());
        ShowAddressError(box, *field);
    }
    for (auto [box, preference] : {std::pair{writable_, settings.Writeable()}, std::pair{executable_, settings.Executable()},
                                   std::pair{shared_, settings.Shared()}}) {
        // Without the blocker, setCheckState would raise stateChanged and write the preference
        // back into the settings in the middle of this refresh. It is released at the end of each
        // pass.
        const QSignalBlocker quiet(box);
        box->setCheckState(ToCheck(preference));
    }
    ShowState();
}

void ScannerPanel::ShowState()
{
    if (!scanner_)
        return;
    const ScanSettings& settings = scanner_->Settings();
    const bool scanned = settings.HasFirstScanned();
    // Disabling the panel disables all its children during a scan. Their own flags, set below, are
    // remembered and apply again when the panel is enabled.
    setEnabled(!scanner_->Progress().IsBusy());
    firstScanButton_->setEnabled(!scanned);
    nextScanButton_->setEnabled(scanned);
    scanOptionCombo_->setVisible(!scanned);
    rescanOptionCombo_->setVisible(scanned);
    // An unneeded first value stays visible but greyed out, while an unneeded second value is
    // hidden entirely.
    firstValue_->setEnabled(settings.NeedsFirstValueField());
    secondValue_->setVisible(settings.NeedsSecondValueField());
}

void ScannerPanel::ShowAddressError(QLineEdit* box, const AddressVM& field)
{
    ShowError(box, field.Verify(QStringLiteral("StringValue")));
}

// An empty error removes both the tooltip and the red border, so the same call marks a box and
// clears it.
void ScannerPanel::ShowError(QLineEdit* box, const QString& error)
{
    box->setToolTip(error);
    box->setStyleSheet(error.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 1px solid #D01F1F; }"));
}
