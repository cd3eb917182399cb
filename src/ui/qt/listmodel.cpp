#include "ui/qt/listmodel.h"

#include "ui/qt/qtservices.h"

namespace tarnbeck {

ListModel::ListModel(const ListBox& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  // Between a change of the list and the next refresh a redraw may ask for a
  // row the list no longer has.
  const auto row = static_cast<std::size_t>(index.row());
  if (!index.isValid() || row >= list_.items.size()) return {};
  return qtext(list_.items[row]);
}

bool ListModel::refresh() {
  if (list_.revision == revision_) return false;
  beginResetModel();
  revision_ = list_.revision;
  rows_ = list_.listcount();
  endResetModel();
  return true;
}

}  // namespace tarnbeck
