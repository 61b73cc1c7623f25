/*
 * Presents the scanner's results as a read-only, flat table whose rows are fetched from the engine
 * on demand rather than copied. Row count and cell text both go through the scanner's current
 * results, so the model keeps no state beyond its shared hold on the scanner. When the engine
 * signals new results, a full reset makes attached views ask for everything again.
 */
#include "Views/ScanResultsModel.h"

#include "scanner/MemoryScannerEngine.h"

ScanResultsModel::ScanResultsModel(std::shared_ptr<MemoryScannerEngine> scanner, QObject* parent)
    : QAbstractTableModel(parent), scanner_(std::move(scanner))
{
    if (!scanner_)
        return;
    // The engine replaces its rows only on the UI thread, after announcing nothing: rebuild the view.
    connect(scanner_.get(), &MemoryScannerEngine::ResultsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int ScanResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !scanner_ ? 0 : static_cast<int>(scanner_->Results().size());
}

int ScanResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

// The pointer refers to an element of the scanner's own list, so use it at once and do not keep it
// past the next ResultsChanged. It is null without a scanner or for a row out of range.
const ScanResult* ScanResultsModel::Result(int row) const
{
    if (!scanner_)
        return nullptr;
    const auto& results = scanner_->Results();
    if (row < 0 || static_cast<size_t>(row) >= results.size())
        return nullptr;
    return &results[static_cast<size_t>(row)];
}

QVariant ScanResultsModel::data(const QModelIndex& index, int role) const
{
    // An invalid index and a row that no longer exists both end as null here, so one check covers
    // them.
    const ScanResult* result = index.isValid() ? Result(index.row()) : nullptr;
    if (!result || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return result->AddressHex();
    case 1:
        return result->Value();
    case 2:
        return result->PreviousValue();
    default:
        return {};
    }
}

QVariant ScanResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const char* const names[] = {"Address", "Value", "Previous"};
    return section >= 0 && section < 3 ? QString::fromLatin1(names[section]) : QVariant();
}
