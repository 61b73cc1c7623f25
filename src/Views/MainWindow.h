#pragma once

#include <QMainWindow>
#include <QMetaObject>
#include <QVersionNumber>

#include <memory>
#include <vector>

#include "table/KeyboardEngine.h"

class CheatTableEngine;
class MemoryScannerEngine;
class ScanResult;
class ScannerPanel;
class CheatTableModel;
class MemoryEngine;
class TableEntry;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

// The program's one main window: the process bar, the scanner panel with its result grid, and the
// cheat table grid. Commands are slots; all run on the UI thread.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static const QVersionNumber TarvokVersion;
    static constexpr const char* MissingRootMessage = "Tarvok requires root access, please check out the readme file";

    // hub and table are what the window shows, keyboard where its hotkeys come from (the program's
    // own hub, table and the hub's keyboard by default).
    explicit MainWindow(MemoryEngine* hub = nullptr, CheatTableEngine* table = nullptr, KeyboardEngine* keyboard = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    QTableView* ScannerDataGrid = nullptr; // "dataGrid1"
    QTableView* TableDataGrid = nullptr;   // "dataGrid2"
    QWidget* MemoryViewer = nullptr;       // none until a later window exists

    MemoryEngine& Hub() const { return *hub_; }
    CheatTableEngine& Table() const { return *table_; }

public slots:
    void SelectProcessCommand();
    void LoadCheatTableCommand();
    void SaveCheatTableCommand();
    void OpenMemoryViewerCommand();
    void AddTableItemCommand();
    void AddSelectedItemsToTableCommand();
    void CloseCommand();
    void OpenAboutCommand();
    void CopyAddressCommand();
    void DeleteItemFromListCommand();
    void ChangeValueCommand();
    void ChangeDescriptionCommand();

    void ScannerItemsTapped();
    void DescriptionTapped(TableEntry& entry);
    void AddressTapped(TableEntry& entry);
    void ValueTapped(TableEntry& entry);
    void Keyboard_KeyPressed(EventCodes key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    QWidget* BuildProcessBar();
    QWidget* BuildScannerRow();
    QWidget* BuildButtonRow();
    QWidget* BuildTableGrid();

    void MainWindow_Opened();
    void ShowMissingRoot();
    void OnHubChanged(const QString& name);
    void ShowProcess();
    void BindScanner(std::shared_ptr<MemoryScannerEngine> scanner);
    void ShowProgress();
    void AddFromScanResult(const ScanResult& result);
    void OnTableDoubleClicked(const QModelIndex& index);
    void ShowTableMenu(const QPoint& at);
    void OpenTypeEditors(int first, int last);
    // The selected table entries in row order; they stay alive while the commands ask.
    std::vector<std::shared_ptr<TableEntry>> SelectedEntries() const;

    MemoryEngine* hub_;
    CheatTableEngine* table_;
    KeyboardEngine* keyboard_;
    CheatTableModel* tableModel_ = nullptr;
    bool opened_ = false;

    QToolButton* selectProcessButton_ = nullptr;
    QToolButton* openTableButton_ = nullptr;
    QToolButton* saveTableButton_ = nullptr;
    QLabel* processLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* foundLabel_ = nullptr;

    QWidget* scannerRow_ = nullptr;
    ScannerPanel* scannerPanel_ = nullptr;
    std::shared_ptr<MemoryScannerEngine> scanner_;
    std::vector<QMetaObject::Connection> scannerBindings_;

    QPushButton* memoryViewerButton_ = nullptr;
    QToolButton* addSelectedButton_ = nullptr;
    QPushButton* addManuallyButton_ = nullptr;
};
