/*
 * Divides a table's viewport width among its columns each time the viewport is resized. The event
 * filter triggers Apply, while the header's resize signal tells a user's drag from Apply's own
 * changes by means of the applying_ flag. The first drag sets userResized_, which ends the
 * automatic sharing.
 */
#include "Views/StarColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

// The view becomes the parent, so this object lives exactly as long as the view it watches and
// needs no other owner.
StarColumns::StarColumns(QTableView* view, QVector<int> weights) : QObject(view), view_(view), weights_(std::move(weights))
{
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setSectionsMovable(false);
    // A stretched last section would take all the leftover width and override its weighted share.
    view_->horizontalHeader()->setStretchLastSection(false);
    view_->viewport()->installEventFilter(this);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!applying_)
            userResized_ = true;
    });
}

bool StarColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport() && event->type() == QEvent::Resize && !userResized_)
        Apply();
    // The event is only observed, so it still goes on to the viewport.
    return QObject::eventFilter(watched, event);
}

void StarColumns::Apply()
{
    const int columns = view_->model() ? view_->model()->columnCount() : 0;
    int total = 0;
    int fixed = 0;
    for (int c = 0; c < columns; ++c) {
        // Columns beyond the weight list count as weight 0: they keep their present width, which
        // is taken off before sharing.
        const int weight = c < weights_.size() ? weights_[c] : 0;
        total += weight;
        if (weight == 0)
            fixed += view_->columnWidth(c);
    }
    // Without a model or any weighted column there is nothing to share, and the division below
    // would be by zero.
    if (total == 0)
        return;
    const int width = view_->viewport()->width() - fixed;
    applying_ = true;
    for (int c = 0; c < columns; ++c) {
        const int weight = c < weights_.size() ? weights_[c] : 0;
        // A viewport of 400 with weights 2:1:1 gives 200, 100 and 100. At 80 the shares are 40, 20
        // and 20, and the last two are raised to 30, so the columns can then exceed the viewport.
        if (weight > 0)
            view_->setColumnWidth(c, qMax(30, width * weight / total));
    }
    applying_ = false;
}
