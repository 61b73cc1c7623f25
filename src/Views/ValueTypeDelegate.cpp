/*
 * Edits a value type in a table cell through a combo box whose entries carry the enum as an int.
 * The view creates the editor, loads it from the model's edit role and, on commit, has
 * setModelData write the choice back. Picking an entry raises commitData at once, which leads the
 * view to that last step.
 */
#include "Views/ValueTypeDelegate.h"

#include "Themes/EnumDisplay.h"

#include <QComboBox>

QWidget* ValueTypeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    FillCombo<ValueDataType>(combo);
    SelectInCombo(combo, static_cast<ValueDataType>(index.data(Qt::EditRole).toInt()));
    // Choosing a type applies it at once, not when the editor loses focus.
    auto* self = const_cast<ValueTypeDelegate*>(this);
    // Emitting a signal needs a non-const object, but createEditor is const, hence the cast above.
    connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
    return combo;
}

void ValueTypeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // Loading the model's value must not look like a change made in the editor.
    const QSignalBlocker quiet(combo);
    SelectInCombo(combo, static_cast<ValueDataType>(index.data(Qt::EditRole).toInt()));
}

void ValueTypeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const int chosen = combo->currentData().toInt();
    // The view may commit again when the editor closes after a pick; comparing first avoids a
    // second write of the same type.
    if (chosen != index.data(Qt::EditRole).toInt())
        model->setData(index, chosen, Qt::EditRole);
}
