/*
 * Supplies the base defaults: notifications become the PropertyChanged signal, and Verify's empty
 * string means no error.
 */
#include "Mvvm/MyViewModel.h"

void MyViewModel::RaisePropertyChanged(const QString& propertyName)
{
    emit PropertyChanged(propertyName);
}

QString MyViewModel::Verify(const QString&) const
{
    return QString();
}

void MyViewModel::HasErrorUpdated()
{
    RaisePropertyChanged(QStringLiteral("HasError"));
}
