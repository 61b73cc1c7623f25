#pragma once

#include "Views/ProcessList.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <optional>
#include <vector>

class QTableView;

// The processes as rows "PID" and "Process Name".
class ProcessListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ProcessListModel(std::vector<ProcessInfo> processes, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<ProcessInfo>& Processes() const { return processes_; }

private:
    std::vector<ProcessInfo> processes_;
};

// The modal list of running processes the user picks the target from.
class ProcessPickerDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ProcessPickerDlg(QWidget* owner);

    // None while open and after the close button; true after OK, false after Cancel.
    std::optional<bool> DialogResult() const { return dialogResult_; }
    std::optional<ProcessInfo> SelectedProcess() const;

    QTableView* dataGrid() const { return dataGrid_; }
    const ProcessListModel& Processes() const { return *model_; }

public slots:
    void OkCommand();
    void CancelCommand();

protected:
    void reject() override; // Escape
    void closeEvent(QCloseEvent* event) override;

private:
    ProcessListModel* model_;
    QTableView* dataGrid_;
    std::optional<bool> dialogResult_;
};
