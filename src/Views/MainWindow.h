#pragma once

#include <QMainWindow>
#include <QMetaObject>
#include <QVersionNumber>

#include <memory>
#include <vector>

#include "table/KeyboardEngine.h"

class MemoryEngine;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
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

    // hub is the process hub the window shows (the program's own by default).
    explicit MainWindow(MemoryEngine* hub = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    QTableView* ScannerDataGrid = nullptr; // "dataGrid1"
    QTableView* TableDataGrid = nullptr;   // "dataGrid2"
    QWidget* MemoryViewer = nullptr;       // none until a later window exists

    MemoryEngine& Hub() const { return *hub_; }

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
    void Keyboard_KeyPressed(EventCodes key);

protected:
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

    MemoryEngine* hub_;
    bool opened_ = false;

    QToolButton* selectProcessButton_ = nullptr;
    QToolButton* openTableButton_ = nullptr;
    QToolButton* saveTableButton_ = nullptr;
    QLabel* processLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* foundLabel_ = nullptr;

    QWidget* scannerRow_ = nullptr;
    QWidget* scannerPanel_ = nullptr;
    QPushButton* firstScanButton_ = nullptr;
    QPushButton* nextScanButton_ = nullptr;
    QPushButton* resetScanButton_ = nullptr;
    QLineEdit* firstValue_ = nullptr;
    QLineEdit* secondValue_ = nullptr;
    QComboBox* scanOptionCombo_ = nullptr;
    QComboBox* rescanOptionCombo_ = nullptr;
    QComboBox* valueTypeCombo_ = nullptr;
    QLineEdit* startAddress_ = nullptr;
    QLineEdit* endAddress_ = nullptr;
    QCheckBox* writable_ = nullptr;
    QCheckBox* executable_ = nullptr;
    QCheckBox* shared_ = nullptr;

    QPushButton* memoryViewerButton_ = nullptr;
    QToolButton* addSelectedButton_ = nullptr;
    QPushButton* addManuallyButton_ = nullptr;
};
