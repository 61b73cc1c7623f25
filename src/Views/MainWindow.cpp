/*
 * Builds the main window and carries user actions from it to the process hub, the scanner and the
 * cheat table. The constructor stacks four rows, then listens to the hub, whose property changes
 * refresh the process label, enable the scanner row and swap in the current scanner. Scan hits
 * turn into table entries through AddFromScanResult, and the table commands hold shared pointers
 * so that an entry outlives a modal question. The root check and the hotkey connection wait until
 * the window is first shown.
 */
#include "Views/MainWindow.h"

#include "Mvvm/MsgBox/MessageBox.h"
#include "Mvvm/MsgBox/MsgBoxTableDialogs.h"
#include "Mvvm/MsgBox/WindowPlacement.h"
#include "Themes/Brushes.h"
#include "Themes/EnumDisplay.h"
#include "Themes/Icons.h"
#include "Views/AboutWindow.h"
#include "Views/ProcessPickerDlg.h"
#include "Views/ScanResultsModel.h"
#include "Views/ScannerPanel.h"
#include "Views/StarColumns.h"
#include "Views/ValueTypeDelegate.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"
#include "process/OSHelpers.h"
#include "scanner/MemoryScannerEngine.h"
#include "table/AddressItem.h"
#include "table/CheatTableModel.h"
#include "table/CheatTableEngine.h"
#include "table/TableFileFlow.h"
#include "values/Clipboard.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

const QVersionNumber MainWindow::TarvokVersion(1, 1);

namespace {

// The wait cursor while the UI thread is busy (an attach runs nm once per module).
struct BusyCursor {
    // Qt keeps override cursors on a stack, so this call needs exactly one restore. The destructor
    // gives it on each way out of the scope, an exception included.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The button comes back without a parent; the layout the caller adds it to hands it to the row
// widget, which then owns it.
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

} // namespace

// A null hub or table falls back to the program's own instance. hub_ must stay declared before
// keyboard_ in the class, because the default keyboard is read through hub_ while the members are
// initialised.
MainWindow::MainWindow(MemoryEngine* hub, CheatTableEngine* table, KeyboardEngine* keyboard, QWidget* parent)
    : QMainWindow(parent),
      hub_(hub ? hub : &MemoryEngine::Instance()),
      table_(table ? table : &CheatTableEngine::Instance()),
      keyboard_(keyboard ? keyboard : &hub_->Keyboard())
{
    setWindowTitle(QStringLiteral("Tarvok - Linux - ") + TarvokVersion.toString());
    setWindowIcon(Icons::Application());
    resize(700, 650);
    setMinimumWidth(570);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Brushes::WindowBackground);
    setPalette(palette);
    // This and the clipboard handler below are registered outside the window, so the destructor
    // has to take both back.
    MessageBox::SetMainWindow(this);
    MsgBoxTableDialogs::Install();
    ClipboardUtils::SetFailureHandler([](const std::string& message, const std::string& caption) {
        MessageBox::Show(QString::fromStdString(message), QString::fromStdString(caption), MessageBoxButton::OK);
    });

    BuildMenu();
    auto* central = new QWidget;
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(BuildProcessBar());
    rows->addWidget(BuildScannerRow());
    rows->addWidget(BuildButtonRow());
    // The stretch of 1 gives spare height to the table grid; the scanner row stays at its fixed
    // 300 pixels.
    rows->addWidget(BuildTableGrid(), 1);
    setCentralWidget(central);

    // Connected after the rows are built, because OnHubChanged uses the process label, the scanner
    // row and the panel. The signal reports later changes only, so ShowProcess fills in the label
    // once by hand.
    connect(hub_, &MyViewModel::PropertyChanged, this, &MainWindow::OnHubChanged);
    ShowProcess();
}

MainWindow::~MainWindow()
{
    // Clears the registration only if it is still this window's, so that a window registered later
    // keeps its own.
    if (MessageBox::GetMainWindow() == this)
        MessageBox::SetMainWindow(nullptr);
    ClipboardUtils::SetFailureHandler(nullptr);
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
    // The label and progress bar take the spare width while the three buttons keep their size. The
    // found label lies below and spans all four columns.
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
    // Nothing can be scanned before a process is attached; OnHubChanged switches the row on and
    // off with the hub's IsAttached.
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
    // A model without a scanner stands in until BindScanner replaces it. The grid thus has a model
    // and a selection model from the start, which the add commands read.
    ScannerDataGrid->setModel(new ScanResultsModel(nullptr, ScannerDataGrid));
    new StarColumns(ScannerDataGrid, {2, 1, 1});
    // The clicked index is dropped here; ScannerItemsTapped takes the current row from the grid's
    // selection model instead.
    connect(ScannerDataGrid, &QTableView::doubleClicked, this, [this] { ScannerItemsTapped(); });
    row->addWidget(ScannerDataGrid, 1);

    scannerPanel_ = new ScannerPanel(*hub_);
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
    // Replaces the 16 by 16 size set by IconButton, so that the icon fits the 20 pixel high
    // button.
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
    // Keeps a double click from opening an editor in the cell, since OnTableDoubleClicked asks in
    // a dialog. The editors that OpenTypeEditors opens from code are not affected by this setting.
    TableDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableDataGrid->verticalHeader()->hide();
    TableDataGrid->verticalHeader()->setDefaultSectionSize(24);
    TableDataGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    tableModel_ = new CheatTableModel(*table_, [](ValueDataType type) { return DisplayName(type); }, this);
    TableDataGrid->setModel(tableModel_);
    TableDataGrid->setItemDelegateForColumn(CheatTableModel::TypeColumn, new ValueTypeDelegate(TableDataGrid));
    TableDataGrid->horizontalHeader()->setSectionResizeMode(CheatTableModel::ActiveColumn, QHeaderView::ResizeToContents);
    new StarColumns(TableDataGrid, {0, 2, 1, 1, 1});
    // Connected after setModel on purpose: slots run in the order they were connected, so the view
    // has taken in the new rows before editors are opened on them.
    connect(tableModel_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { OpenTypeEditors(first, last); });
    // A reset closes the view's open editors, so they are opened again for every row. An empty
    // table gives the range 0 to -1, for which the loop does not run.
    connect(tableModel_, &QAbstractItemModel::modelReset, this, [this] { OpenTypeEditors(0, tableModel_->rowCount() - 1); });
    // Covers entries that were in the table before this window existed, for which neither signal
    // fires.
    OpenTypeEditors(0, tableModel_->rowCount() - 1);
    connect(TableDataGrid, &QTableView::doubleClicked, this, &MainWindow::OnTableDoubleClicked);
    connect(TableDataGrid, &QTableView::customContextMenuRequested, this, &MainWindow::ShowTableMenu);
    TableDataGrid->installEventFilter(this); // the Delete key
    return TableDataGrid;
}

// Returning true ends the handling of the Delete key here, so the grid does not see it as well.
// Other events go on to the base class.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TableDataGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        DeleteItemFromListCommand();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A window can be shown more than once, for example after being hidden. opened_ lets only the
// first show start the root check and the hotkey connection.
void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!opened_) {
        opened_ = true;
        // After the 1 ms re-centring, so that a message shown then sits over the placed window.
        QTimer::singleShot(2, this, &MainWindow::MainWindow_Opened);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // Ends the program even while windows without an owner (About) are open.
    QCoreApplication::quit();
}

// Without root the method returns before the connect, so the hotkeys stay dead while the program
// ends.
void MainWindow::MainWindow_Opened()
{
    if (!LinuxUtils::IsRoot()) {
        ShowMissingRoot();
        return;
    }
    // Should this run again, the unique flag refuses a second connection, which would make each
    // key press count twice. It works for member function slots, not for lambdas.
    connect(keyboard_, &KeyboardEngine::KeyPressed, this, &MainWindow::Keyboard_KeyPressed,
            Qt::UniqueConnection);
}

// Runs from the timer set in showEvent, thus inside a running event loop, which exit needs to have
// any effect.
void MainWindow::ShowMissingRoot()
{
    MessageBox::Show(QString::fromLatin1(MissingRootMessage), QStringLiteral("Tarvok"), MessageBoxButton::OK, QPixmap(),
                     this);
    // Refusing to work is a failure: whoever started the program must be able to tell.
    QCoreApplication::exit(1);
}

// The strings must match the property names the hub reports; other names are ignored. The process
// id and name share one label, so a change of either redraws it whole.
void MainWindow::OnHubChanged(const QString& name)
{
    if (name == QLatin1String("ProcessID") || name == QLatin1String("ProcessName"))
        ShowProcess();
    else if (name == QLatin1String("IsAttached"))
        scannerRow_->setEnabled(hub_->IsAttached());
    else if (name == QLatin1String("MemoryScanner"))
        BindScanner(hub_->MemoryScanner());
}

// Moves the panel, the result grid and the progress display to another scanner. With null the
// panel is bound to null, while the grid, bar and found count keep what they last showed.
void MainWindow::BindScanner(std::shared_ptr<MemoryScannerEngine> scanner)
{
    // The old connections go first. Otherwise the previous scanner's signals would still call
    // ShowProgress, which by then reads the new scanner.
    for (const auto& connection : scannerBindings_)
        disconnect(connection);
    scannerBindings_.clear();
    // The parameter is empty after the move, so the code below must use scanner_.
    scanner_ = std::move(scanner);
    scannerPanel_->Bind(scanner_);
    if (!scanner_)
        return;
    // A view does not own its model, so the replaced one would stay as a child of the grid with
    // each new scanner. It is deleted only after setModel, so that the view never points to a
    // destroyed model. setModel also makes a new selection model, which is why the commands fetch
    // it on each call and keep no pointer.
    QAbstractItemModel* old = ScannerDataGrid->model();
    ScannerDataGrid->setModel(new ScanResultsModel(scanner_, ScannerDataGrid));
    delete old;
    ScanProgress& progress = scanner_->Progress();
    scannerBindings_.push_back(connect(&progress, &MyViewModel::PropertyChanged, this, [this](const QString& name) {
        if (name == QLatin1String("Progress") || name == QLatin1String("TotalScanResultsString"))
            ShowProgress();
    }));
    // Shows where the new scanner stands now, as the signal speaks up only at the next change.
    ShowProgress();
}

void MainWindow::ShowProgress()
{
    if (!scanner_)
        return;
    const ScanProgress& progress = scanner_->Progress();
    // The bar takes whole numbers from 0 to 100, so the cast cuts off any fraction.
    progressBar_->setValue(static_cast<int>(progress.Progress()));
    foundLabel_->setText(QStringLiteral("Found: ") + progress.TotalScanResultsString());
}

// Process 4321 named game is shown as "4321 - game".
void MainWindow::ShowProcess()
{
    processLabel_->setText(QString::number(hub_->ProcessID()) + QStringLiteral(" - ") + hub_->ProcessName());
}

void MainWindow::SelectProcessCommand()
{
    ProcessPickerDlg picker(this);
    // Puts the picker's centre on the window's centre. With the window's content at 100,100 and
    // 700 by 650 in size, its centre is 449,424; the 600 by 650 picker's own centre is 299,324, so
    // it moves to 150,100.
    picker.move(geometry().center() - picker.rect().center());
    picker.exec();
    const auto process = picker.SelectedProcess();
    // OK can be pressed with no row selected, so the process is checked besides the result.
    // Comparing with true turns away every result other than OK.
    if (picker.DialogResult() != true || !process)
        return;
    Logger::Info("Attaching to " + process->ProcessName);
    bool attached = false;
    {
        // The inner block ends the wait cursor as soon as Attach returns. The label and scanner
        // row are not updated here; they follow the hub's PropertyChanged.
        BusyCursor busy;
        attached = hub_->Attach(ProcessDescription{process->Id, process->ProcessName});
    }
    if (!attached)
        Logger::Error("Attaching failed");
}

void MainWindow::LoadCheatTableCommand()
{
    TableFileFlow::OpenTable(*table_);
}

void MainWindow::SaveCheatTableCommand()
{
    TableFileFlow::SaveTable(*table_);
}

void MainWindow::OpenMemoryViewerCommand()
{
    // Present but disabled until the memory viewer window exists.
}

// No answer adds nothing. The typed text goes to SetAddress unchanged, while the type and length
// stay as a new AddressItem has them.
void MainWindow::AddTableItemCommand()
{
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("Address"), QString());
    if (!answer)
        return;
    auto item = std::make_shared<AddressItem>();
    item->SetAddress(*answer);
    table_->Items().Add(std::move(item));
}
// The entry is filled before it is added, so the table never receives it half set. Both the double
// click and the add button end here.
void MainWindow::AddFromScanResult(const ScanResult& result)
{
    auto item = std::make_shared<AddressItem>();
    item->SetAddress(result.AddressHex());
    item->SetValueType(result.Type());
    // A text or byte-array hit keeps its length, so the entry reads all of it.
    item->SetLength(static_cast<int32_t>(result.Length()));
    table_->Items().Add(std::move(item));
}

void MainWindow::AddSelectedItemsToTableCommand()
{
    auto* model = qobject_cast<ScanResultsModel*>(ScannerDataGrid->model());
    if (!model)
        return;
    // The selection model promises no row order, so the entries may be added in another order than
    // the grid shows. A row for which the model has no result is skipped.
    for (const QModelIndex& row : ScannerDataGrid->selectionModel()->selectedRows()) {
        if (const ScanResult* result = model->Result(row.row()))
            AddFromScanResult(*result);
    }
}

void MainWindow::CloseCommand()
{
    close();
}

void MainWindow::OpenAboutCommand()
{
    auto* about = new AboutWindow; // deletes itself on close
    ShowRecentred(about, StartupLocation::CenterScreen);
}

// With rows 4 and 1 selected, the entries come back as 1, then 4. The result holds shared pointers
// and not row numbers, so it stays usable when rows shift or an entry leaves the table.
std::vector<std::shared_ptr<TableEntry>> MainWindow::SelectedEntries() const
{
    QModelIndexList rows = TableDataGrid->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::shared_ptr<TableEntry>> entries;
    for (const QModelIndex& row : rows) {
        if (row.row() < table_->Items().Count())
            entries.push_back(table_->Items()[row.row()]);
    }
    return entries;
}

void MainWindow::CopyAddressCommand()
{
    const QModelIndex current = TableDataGrid->selectionModel()->currentIndex();
    const auto selected = SelectedEntries();
    if (selected.empty())
        return;
    // The row the user acted on when it is selected, else the first selected one.
    std::shared_ptr<TableEntry> entry = selected.front();
    // The current row need not be selected: a Ctrl-click that deselects a row leaves the current
    // index on it.
    if (current.isValid() && TableDataGrid->selectionModel()->isRowSelected(current.row()))
        entry = table_->Items()[current.row()];
    // An entry that is not an AddressItem has no address to give, and the clipboard stays as it
    // was.
    if (auto* address = qobject_cast<AddressItem*>(entry.get()))
        ClipboardUtils::SetText(address->Address().toStdString());
}

// Removes by entry and not by row, since each removal moves the rows below it: once row 1 is gone,
// the former row 2 is row 1.
void MainWindow::DeleteItemFromListCommand()
{
    for (const auto& entry : SelectedEntries())
        table_->Items().Remove(entry);
}

void MainWindow::ChangeValueCommand()
{
    std::vector<std::shared_ptr<TableEntry>> addresses;
    for (auto& entry : SelectedEntries()) {
        // Keeps only address entries, which makes the static_cast in the last loop valid. The
        // pointer is moved out of a temporary list that nobody reads afterwards.
        if (qobject_cast<AddressItem*>(entry.get()))
            addresses.push_back(std::move(entry));
    }
    if (addresses.empty())
        return;
    // The question starts with the first entry's value, and the one answer is written to all the
    // collected entries.
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("New Value"), addresses.front()->Value());
    if (!answer)
        return;
    for (const auto& entry : addresses)
        static_cast<AddressItem*>(entry.get())->ChangeValue(*answer);
}

// Descriptions belong to every TableEntry, so unlike ChangeValueCommand this needs no filter by
// kind.
void MainWindow::ChangeDescriptionCommand()
{
    const auto selected = SelectedEntries();
    if (selected.empty())
        return;
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("New Description"), selected.front()->Description());
    if (!answer)
        return;
    for (const auto& entry : selected)
        entry->SetDescription(*answer);
}

// Picks the question by column; a double click in a column not named in the switch does nothing
// here.
void MainWindow::OnTableDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= table_->Items().Count())
        return;
    const std::shared_ptr<TableEntry> entry = table_->Items()[index.row()]; // alive while the dialog asks
    switch (index.column()) {
    case CheatTableModel::DescriptionColumn:
        DescriptionTapped(*entry);
        break;
    case CheatTableModel::AddressColumn:
        AddressTapped(*entry);
        break;
    case CheatTableModel::ValueColumn:
        ValueTapped(*entry);
        break;
    default:
        break;
    }
}

// Works on a plain reference across a modal question, during which the table can change. The
// caller must keep the entry alive until this returns; the same holds for AddressTapped and
// ValueTapped.
void MainWindow::DescriptionTapped(TableEntry& entry)
{
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("New Description"), entry.Description());
    if (answer)
        entry.SetDescription(*answer);
}

void MainWindow::AddressTapped(TableEntry& entry)
{
    auto* address = qobject_cast<AddressItem*>(&entry);
    if (!address)
        return;
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("New Address"), address->Address());
    if (answer)
        address->SetAddress(*answer);
}

void MainWindow::ValueTapped(TableEntry& entry)
{
    auto* address = qobject_cast<AddressItem*>(&entry);
    if (!address)
        return; // a script entry opens the script editor, a window that is not there yet
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("New Value"), address->Value());
    if (answer)
        address->ChangeValue(*answer);
}

void MainWindow::ShowTableMenu(const QPoint& at)
{
    QMenu menu(this);
    connect(menu.addAction(Icons::Delete(), QStringLiteral("Delete From List")), &QAction::triggered, this,
            &MainWindow::DeleteItemFromListCommand);
    QMenu* copy = menu.addMenu(QStringLiteral("Copy"));
    connect(copy->addAction(QStringLiteral("Address")), &QAction::triggered, this, &MainWindow::CopyAddressCommand);
    connect(menu.addAction(QStringLiteral("Change Value")), &QAction::triggered, this, &MainWindow::ChangeValueCommand);
    connect(menu.addAction(QStringLiteral("Change Description")), &QAction::triggered, this,
            &MainWindow::ChangeDescriptionCommand);
    // For a scroll area the requested point is in viewport coordinates; mapping it from the grid
    // itself would shift the menu by the header's height. exec returns once the menu has closed,
    // so a local QMenu is enough.
    menu.exec(TableDataGrid->viewport()->mapToGlobal(at));
}

// Both ends of the range are included. Rows whose type cell is not editable get no editor.
void MainWindow::OpenTypeEditors(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex type = tableModel_->index(row, CheatTableModel::TypeColumn);
        if (type.flags() & Qt::ItemIsEditable)
            TableDataGrid->openPersistentEditor(type);
    }
}
void MainWindow::ScannerItemsTapped()
{
    auto* model = qobject_cast<ScanResultsModel*>(ScannerDataGrid->model());
    const QModelIndex current = ScannerDataGrid->selectionModel()->currentIndex();
    // A current index left on a deselected row adds nothing.
    if (!model || !current.isValid() || !ScannerDataGrid->selectionModel()->isRowSelected(current.row()))
        return;
    if (const ScanResult* result = model->Result(current.row()))
        AddFromScanResult(*result);
}

// Runs scans from the hotkeys: F9 starts a new scan, and the other four keys each choose a rescan
// option. The local shared pointer keeps the scanner alive for the whole call, even if the hub
// changes to another.
void MainWindow::Keyboard_KeyPressed(EventCodes key)
{
    const std::shared_ptr<MemoryScannerEngine> scanner = hub_->MemoryScanner();
    if (!scanner || !scanner->CanScan())
        return; // nothing attached, or a scan is running
    std::optional<RescanOption> rescan;
    switch (key) {
    case EventCodes::KEY_F9:
        scanner->NewScan();
        return;
    case EventCodes::KEY_F10:
        rescan = RescanOption::Changed;
        break;
    case EventCodes::KEY_F11:
        rescan = RescanOption::Unchanged;
        break;
    case EventCodes::KEY_PAGEUP:
        rescan = RescanOption::Increased;
        break;
    case EventCodes::KEY_PAGEDOWN:
        rescan = RescanOption::Decreased;
        break;
    default:
        return;
    }
    // Every path that gets here has set rescan, as the others return inside the switch. The option
    // must be in the settings before ReScan starts, and it stays there afterwards.
    scanner->Settings().SetRescanOption(*rescan);
    scanner->ReScan();
}
