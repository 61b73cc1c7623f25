#pragma once

#include <QAbstractTableModel>

#include <memory>

class MemoryScannerEngine;
class ScanResult;

// The scanner's shown rows: "Address", "Value", "Previous". Rebuilt once per finished scan.
class ScanResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // No scanner: no rows.
    explicit ScanResultsModel(std::shared_ptr<MemoryScannerEngine> scanner, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const ScanResult* Result(int row) const;

private:
    std::shared_ptr<MemoryScannerEngine> scanner_;
};
