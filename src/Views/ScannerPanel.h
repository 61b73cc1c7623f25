#pragma once

#include <QMetaObject>
#include <QWidget>

#include <memory>
#include <vector>

class AddressVM;
class MemoryEngine;
class MemoryScannerEngine;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The scanner panel: scan buttons, the value boxes, the option and type lists, the address range
// and the region check boxes, bound both ways to the settings of the current scanner.
class ScannerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ScannerPanel(MemoryEngine& hub, QWidget* parent = nullptr);
    ~ScannerPanel() override;

    // Follows scanner from now on (nullptr: nothing to follow).
    void Bind(std::shared_ptr<MemoryScannerEngine> scanner);

private:
    void Unbind();
    void ShowSettings();
    void ShowState();
    void ShowAddressError(QLineEdit* box, const AddressVM& field);
    static void ShowError(QLineEdit* box, const QString& error);

    MemoryEngine& hub_;
    std::shared_ptr<MemoryScannerEngine> scanner_;
    std::vector<QMetaObject::Connection> bindings_;

    QPushButton* firstScanButton_;
    QPushButton* nextScanButton_;
    QPushButton* resetScanButton_;
    QLineEdit* firstValue_;
    QLineEdit* secondValue_;
    QComboBox* scanOptionCombo_;
    QComboBox* rescanOptionCombo_;
    QComboBox* valueTypeCombo_;
    QLineEdit* startAddress_;
    QLineEdit* endAddress_;
    QCheckBox* writable_;
    QCheckBox* executable_;
    QCheckBox* shared_;
};
