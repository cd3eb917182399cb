// The items of a list of the window model as a Qt item model, so that a combo
// box shows them without a copy of its own: a list of millions of entries
// (the blocks of a large compound file) is taken over in one step when it
// changes, and only the rows shown are ever turned into text.
#pragma once

#include <QAbstractListModel>

#include "ui/controls.h"

namespace tarnbeck {

class ListModel : public QAbstractListModel {
 public:
  ListModel(const ListBox& list, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Takes over the list's items when they changed since the last call (its
  // revision tells); true then.
  bool refresh();

 private:
  const ListBox& list_;
  long revision_ = -1;
  int rows_ = 0;  // the rows as last taken over: the list may change before the next refresh
};

}  // namespace tarnbeck
