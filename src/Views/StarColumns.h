#pragma once

#include <QObject>
#include <QVector>

class QTableView;

// Shares a view's width among its columns by weights (2:1:1) as the view resizes, until the user
// drags a column: from then on the user's widths stand.
class StarColumns : public QObject
{
    Q_OBJECT
public:
    StarColumns(QTableView* view, QVector<int> weights);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void Apply();

private:
    QTableView* view_;
    QVector<int> weights_;
    bool userResized_ = false;
    bool applying_ = false;
};
