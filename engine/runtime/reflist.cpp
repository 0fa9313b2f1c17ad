/*
 * Builds the chain of label arguments that ends in a mesh and answers queries by following next up
 * to the item that has none.
 */
#include "runtime/reflist.h"

#include "fem/Grid.h"
#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/border.h"
#include "runtime/expr.h"
#include "runtime/meshexpr.h"
#include "core/toint.h"

RefItem::RefItem(Iden* border, const Expr* label, const RefItem* next)
    : iden(border), label(label), next(next) {
  // next must not be null here, both for this read and because a null next marks the mesh item.
  height = next->height;
  if (label && label->height() > height) height = label->height();
}

int RefItem::value() const {
  if (!label) return static_cast<const BorderDef*>(iden->object)->number;
  return truncToInt(label->eval());
}

bool anyMatches(const RefItem* head, int label) {
  for (const RefItem* r = head; !r->isMesh(); r = r->next)
    if (r->value() == label) return true;
  return false;
}

Grid* listGrid(const RefItem* head) {
  const RefItem* m = head;
  while (!m->isMesh()) m = m->next;
  Grid* g = meshGrid(m->iden);
  if (!g) throw ErrorExec(Chaine(" int: the mesh has not been built yet"));
  return g;
}
