#include "Views/MainWindow.h"

#include "Mvvm/MsgBox/MessageBox.h"
#include "Mvvm/MsgBox/WindowPlacement.h"
#include "Themes/Brushes.h"
#include "Themes/EnumDisplay.h"
#include "Themes/Icons.h"
#include "Views/AboutWindow.h"
#include "Views/ProcessPickerDlg.h"
#include "Views/StarColumns.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"
#include "process/OSHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

const QVersionNumber MainWindow::TarvokVersion(1, 1);

namespace {

// The wait cursor while the UI thread is busy (an attach runs nm once per module).
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QToolButton* IconButton(const QIcon& icon, const QString& toolTip, const char* name)
{
    auto* button = new QToolButton;
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setToolTip(toolTip);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    return button;
}

QPushButton* Button(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QCheckBox* TriState(const QString& text, Qt::CheckState state, const char* name)
{
    auto* box = new QCheckBox(text);
    box->setTristate(true);
    box->setCheckState(state);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

MainWindow::MainWindow(MemoryEngine* hub, QWidget* parent)
    : QMainWindow(parent), hub_(hub ? hub : &MemoryEngine::Instance())
{
    setWindowTitle(QStringLiteral("Tarvok - Linux - ") + TarvokVersion.toString());
    setWindowIcon(Icons::Application());
    resize(700, 650);
    setMinimumWidth(570);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Brushes::WindowBackground);
    setPalette(palette);
    MessageBox::SetMainWindow(this);

    BuildMenu();
    auto* central = new QWidget;
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(BuildProcessBar());
    rows->addWidget(BuildScannerRow());
    rows->addWidget(BuildButtonRow());
    rows->addWidget(BuildTableGrid(), 1);
    setCentralWidget(central);

    connect(hub_, &MyViewModel::PropertyChanged, this, &MainWindow::OnHubChanged);
    ShowProcess();
}

MainWindow::~MainWindow()
{
    if (MessageBox::GetMainWindow() == this)
        MessageBox::SetMainWindow(nullptr);
}

void MainWindow::BuildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    connect(file->addAction(QStringLiteral("About")), &QAction::triggered, this, &MainWindow::OpenAboutCommand);
    connect(file->addAction(QStringLiteral("Close")), &QAction::triggered, this, &MainWindow::CloseCommand);
}

QWidget* MainWindow::BuildProcessBar()
{
    auto* bar = new QWidget;
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(5, 10, 5, 0);
    selectProcessButton_ = IconButton(Icons::SelectProcess(), QStringLiteral("Select Process"), "selectProcessButton");
    openTableButton_ = IconButton(Icons::OpenTable(), QStringLiteral("Open Table"), "openTableButton");
    saveTableButton_ = IconButton(Icons::SaveTable(), QStringLiteral("Save Table"), "saveTableButton");
    connect(selectProcessButton_, &QToolButton::clicked, this, &MainWindow::SelectProcessCommand);
    connect(openTableButton_, &QToolButton::clicked, this, &MainWindow::LoadCheatTableCommand);
    connect(saveTableButton_, &QToolButton::clicked, this, &MainWindow::SaveCheatTableCommand);
    grid->addWidget(selectProcessButton_, 0, 0);
    grid->addWidget(openTableButton_, 0, 1);
    grid->addWidget(saveTableButton_, 0, 2);

    auto* process = new QVBoxLayout;
    processLabel_ = new QLabel;
    processLabel_->setObjectName(QStringLiteral("processLabel"));
    processLabel_->setAlignment(Qt::AlignCenter);
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setMaximumHeight(10);
    process->addWidget(processLabel_);
    process->addWidget(progressBar_);
    grid->addLayout(process, 0, 3);
    grid->setColumnStretch(3, 1);

    foundLabel_ = new QLabel(QStringLiteral("Found: 0"));
    foundLabel_->setObjectName(QStringLiteral("foundLabel"));
    grid->addWidget(foundLabel_, 1, 0, 1, 4);
    return bar;
}

QWidget* MainWindow::BuildScannerRow()
{
    scannerRow_ = new QWidget;
    scannerRow_->setObjectName(QStringLiteral("scannerRow"));
    scannerRow_->setFixedHeight(300);
    scannerRow_->setEnabled(false);
    auto* row = new QHBoxLayout(scannerRow_);
    row->setContentsMargins(5, 5, 0, 0);

    ScannerDataGrid = new QTableView;
    ScannerDataGrid->setObjectName(QStringLiteral("dataGrid1"));
    ScannerDataGrid->setMinimumSize(200, 200);
    ScannerDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ScannerDataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ScannerDataGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ScannerDataGrid->verticalHeader()->hide();
    ScannerDataGrid->verticalHeader()->setDefaultSectionSize(22);
    connect(ScannerDataGrid, &QTableView::doubleClicked, this, [this] { ScannerItemsTapped(); });
    row->addWidget(ScannerDataGrid, 1);

    scannerPanel_ = new QWidget;
    scannerPanel_->setObjectName(QStringLiteral("scannerPanel"));
    scannerPanel_->setFixedWidth(350);
    auto* panel = new QVBoxLayout(scannerPanel_);
    panel->setContentsMargins(10, 0, 10, 0);

    auto* scanButtons = new QHBoxLayout;
    firstScanButton_ = Button(QStringLiteral("First Scan"), "firstScanButton");
    nextScanButton_ = Button(QStringLiteral("Next Scan"), "nextScanButton");
    resetScanButton_ = Button(QStringLiteral("Reset Scan"), "resetScanButton");
    nextScanButton_->setEnabled(false);
    for (QPushButton* b : {firstScanButton_, nextScanButton_, resetScanButton_})
        scanButtons->addWidget(b, 1);
    panel->addLayout(scanButtons);

    firstValue_ = new QLineEdit;
    firstValue_->setObjectName(QStringLiteral("firstValue"));
    firstValue_->setPlaceholderText(QStringLiteral("Value"));
    secondValue_ = new QLineEdit;
    secondValue_->setObjectName(QStringLiteral("secondValue"));
    secondValue_->setPlaceholderText(QStringLiteral("Second Value"));
    secondValue_->setVisible(false);
    panel->addWidget(firstValue_);
    panel->addWidget(secondValue_);

    auto* types = new QGridLayout;
    scanOptionCombo_ = new QComboBox;
    scanOptionCombo_->setObjectName(QStringLiteral("scanOptionCombo"));
    FillCombo<ScanOption>(scanOptionCombo_);
    rescanOptionCombo_ = new QComboBox;
    rescanOptionCombo_->setObjectName(QStringLiteral("rescanOptionCombo"));
    FillCombo<RescanOption>(rescanOptionCombo_);
    rescanOptionCombo_->setVisible(false);
    valueTypeCombo_ = new QComboBox;
    valueTypeCombo_->setObjectName(QStringLiteral("valueTypeCombo"));
    FillCombo<ValueDataType>(valueTypeCombo_);
    for (QComboBox* c : {scanOptionCombo_, rescanOptionCombo_, valueTypeCombo_})
        c->setFixedWidth(200);
    types->addWidget(new QLabel(QStringLiteral("Scan Type")), 0, 0);
    types->addWidget(scanOptionCombo_, 0, 1);
    types->addWidget(rescanOptionCombo_, 0, 1);
    types->addWidget(new QLabel(QStringLiteral("Value Type")), 1, 0);
    types->addWidget(valueTypeCombo_, 1, 1);
    panel->addLayout(types);

    auto* options = new QGroupBox(QStringLiteral("Memory Scan Options"));
    auto* optionsGrid = new QGridLayout(options);
    startAddress_ = new QLineEdit;
    startAddress_->setObjectName(QStringLiteral("startAddress"));
    endAddress_ = new QLineEdit;
    endAddress_->setObjectName(QStringLiteral("endAddress"));
    for (QLineEdit* e : {startAddress_, endAddress_}) {
        e->setFixedWidth(200);
        e->setAlignment(Qt::AlignRight);
    }
    optionsGrid->addWidget(new QLabel(QStringLiteral("Start")), 0, 0);
    optionsGrid->addWidget(startAddress_, 0, 1);
    optionsGrid->addWidget(new QLabel(QStringLiteral("End")), 1, 0);
    optionsGrid->addWidget(endAddress_, 1, 1);
    writable_ = TriState(QStringLiteral("Writable"), Qt::Checked, "writableCheck");
    executable_ = TriState(QStringLiteral("Executable"), Qt::PartiallyChecked, "executableCheck");
    shared_ = TriState(QStringLiteral("Shared"), Qt::Unchecked, "sharedCheck");
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {writable_, executable_, shared_})
        checks->addWidget(c);
    optionsGrid->addLayout(checks, 2, 0, 1, 2);
    panel->addWidget(options);
    panel->addStretch();

    row->addWidget(scannerPanel_);
    return scannerRow_;
}

QWidget* MainWindow::BuildButtonRow()
{
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(5, 7, 5, 7);
    memoryViewerButton_ = Button(QStringLiteral("Memory Viewer"), "memoryViewerButton");
    memoryViewerButton_->setMinimumWidth(150);
    memoryViewerButton_->setFixedHeight(20);
    // The memory viewer is a window of its own that is not there yet.
    memoryViewerButton_->setEnabled(false);
    connect(memoryViewerButton_, &QPushButton::clicked, this, &MainWindow::OpenMemoryViewerCommand);
    addSelectedButton_ =
        IconButton(Icons::AddToTable(), QStringLiteral("Add selected items to cheat table"), "addSelectedButton");
    addSelectedButton_->setIconSize(QSize(12, 12));
    addSelectedButton_->setFixedHeight(20);
    connect(addSelectedButton_, &QToolButton::clicked, this, &MainWindow::AddSelectedItemsToTableCommand);
    addManuallyButton_ = Button(QStringLiteral("Add Address Manually"), "addManuallyButton");
    addManuallyButton_->setMinimumWidth(150);
    addManuallyButton_->setFixedHeight(20);
    connect(addManuallyButton_, &QPushButton::clicked, this, &MainWindow::AddTableItemCommand);
    row->addWidget(memoryViewerButton_);
    row->addSpacing(170);
    row->addWidget(addSelectedButton_);
    row->addStretch(1);
    row->addWidget(addManuallyButton_);
    return buttons;
}

QWidget* MainWindow::BuildTableGrid()
{
    TableDataGrid = new QTableView;
    TableDataGrid->setObjectName(QStringLiteral("dataGrid2"));
    TableDataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableDataGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TableDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableDataGrid->verticalHeader()->hide();
    TableDataGrid->verticalHeader()->setDefaultSectionSize(24);
    TableDataGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* del = new QShortcut(QKeySequence::Delete, TableDataGrid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &MainWindow::DeleteItemFromListCommand);
    return TableDataGrid;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!opened_) {
        opened_ = true;
        QTimer::singleShot(0, this, &MainWindow::MainWindow_Opened);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // Ends the program even while windows without an owner (About) are open.
    QCoreApplication::quit();
}

void MainWindow::MainWindow_Opened()
{
    if (!LinuxUtils::IsRoot()) {
        ShowMissingRoot();
        return;
    }
    connect(&hub_->Keyboard(), &KeyboardEngine::KeyPressed, this, &MainWindow::Keyboard_KeyPressed,
            Qt::UniqueConnection);
}

void MainWindow::ShowMissingRoot()
{
    MessageBox::Show(QString::fromLatin1(MissingRootMessage), QStringLiteral("Tarvok"), MessageBoxButton::OK, QPixmap(),
                     this);
    // Refusing to work is a failure: whoever started the program must be able to tell.
    QCoreApplication::exit(1);
}

void MainWindow::OnHubChanged(const QString& name)
{
    if (name == QLatin1String("ProcessID") || name == QLatin1String("ProcessName"))
        ShowProcess();
    else if (name == QLatin1String("IsAttached"))
        scannerRow_->setEnabled(hub_->IsAttached());
}

void MainWindow::ShowProcess()
{
    processLabel_->setText(QString::number(hub_->ProcessID()) + QStringLiteral(" - ") + hub_->ProcessName());
}

void MainWindow::SelectProcessCommand()
{
    ProcessPickerDlg picker(this);
    picker.move(geometry().center() - picker.rect().center());
    picker.exec();
    const auto process = picker.SelectedProcess();
    if (picker.DialogResult() != true || !process)
        return;
    Logger::Info("Attaching to " + process->ProcessName);
    bool attached = false;
    {
        BusyCursor busy;
        attached = hub_->Attach(ProcessDescription{process->Id, process->ProcessName});
    }
    if (!attached)
        Logger::Error("Attaching failed");
}

void MainWindow::LoadCheatTableCommand() {}
void MainWindow::SaveCheatTableCommand() {}

void MainWindow::OpenMemoryViewerCommand()
{
    // Present but disabled until the memory viewer window exists.
}

void MainWindow::AddTableItemCommand() {}
void MainWindow::AddSelectedItemsToTableCommand() {}

void MainWindow::CloseCommand()
{
    close();
}

void MainWindow::OpenAboutCommand()
{
    auto* about = new AboutWindow; // deletes itself on close
    ShowRecentred(about, StartupLocation::CenterScreen);
}

void MainWindow::CopyAddressCommand() {}
void MainWindow::DeleteItemFromListCommand() {}
void MainWindow::ChangeValueCommand() {}
void MainWindow::ChangeDescriptionCommand() {}
void MainWindow::ScannerItemsTapped() {}

void MainWindow::Keyboard_KeyPressed(EventCodes key)
{
    (void)key;
}
