/*
 * A modal dialog that lists the running processes in a two-column table and lets the user pick
 * one. The list is read once, when the dialog is built, and does not change while it is open. OK
 * and a double click record true, Cancel and Escape record false, and the window's close button
 * records nothing. After exec the caller reads both the result and SelectedProcess.
 */
#include "Views/ProcessPickerDlg.h"

#include "Themes/Icons.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ProcessListModel::ProcessListModel(std::vector<ProcessInfo> processes, QObject* parent)
    : QAbstractTableModel(parent), processes_(std::move(processes))
{
}

int ProcessListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent, meaning a cell, has no rows below it.
    return parent.isValid() ? 0 : static_cast<int>(processes_.size());
}

int ProcessListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ProcessListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const ProcessInfo& process = processes_[static_cast<size_t>(index.row())];
    if (index.column() == 0)
        return process.Id;
    return QString::fromStdString(process.ProcessName);
}

QVariant ProcessListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == 0 ? QStringLiteral("PID") : QStringLiteral("Process Name");
}

ProcessPickerDlg::ProcessPickerDlg(QWidget* owner)
    : QDialog(owner), model_(new ProcessListModel(RunningProcessesByPrivateMemory(), this)), dataGrid_(new QTableView)
{
    setWindowTitle(QStringLiteral("Select Process"));
    setWindowIcon(Icons::Application());
    resize(600, 650);
    setModal(true);

    dataGrid_->setObjectName(QStringLiteral("dataGrid1"));
    dataGrid_->setModel(model_);
    dataGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dataGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dataGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    dataGrid_->verticalHeader()->hide();
    dataGrid_->horizontalHeader()->setSectionsMovable(false);
    dataGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    dataGrid_->horizontalHeader()->setStretchLastSection(true);
    dataGrid_->setColumnWidth(0, 100);
    // Double-clicking a row (cells only, never the header) picks it.
    connect(dataGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OkCommand();
    });

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    // Push buttons in a dialog are auto-default unless told otherwise; this keeps Enter from
    // pressing OK by accident.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ProcessPickerDlg::OkCommand);
    connect(cancel, &QPushButton::clicked, this, &ProcessPickerDlg::CancelCommand);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 10, 20, 10);
    buttons->setSpacing(10);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dataGrid_, 1);
    layout->addLayout(buttons);
}

std::optional<ProcessInfo> ProcessPickerDlg::SelectedProcess() const
{
    const QModelIndexList rows = dataGrid_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // The view's row serves directly as the position in the list. That holds because the grid
    // shows model_ itself; a sorting proxy in between would need its rows mapped back first.
    return model_->Processes()[static_cast<size_t>(rows.first().row())];
}

void ProcessPickerDlg::OkCommand()
{
    // Set before done, which ends exec and lets the caller read the result.
    dialogResult_ = true;
    done(QDialog::Accepted);
}

void ProcessPickerDlg::CancelCommand()
{
    dialogResult_ = false;
    done(QDialog::Rejected);
}

// Qt calls this for the Escape key, which thereby counts as Cancel.
void ProcessPickerDlg::reject()
{
    CancelCommand();
}

// The base class would call reject() here and so record a Cancel. Calling done directly ends exec
// and leaves dialogResult_ untouched.
void ProcessPickerDlg::closeEvent(QCloseEvent* event)
{
    // The close button gives no answer at all.
    done(QDialog::Rejected);
    event->accept();
}
