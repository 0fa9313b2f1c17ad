#pragma once
#include "runtime/node.h"

struct Iden;
class Expr;
class Grid;

// One argument of int, Id or on. The chain is stored last-first: its head is the last argument
// written and its final item names the mesh. The other items are a border (standing for its number)
// or an expression (the label, truncated toward zero).
class RefItem : public Node {
public:
  // Final item: the mesh identifier (null when none was available).
  explicit RefItem(Iden* mesh) : iden(mesh) {}
  // A border identifier or a label expression in front of next.
  RefItem(Iden* border, const Expr* label, const RefItem* next);

  // The label this item stands for; not meaningful for the mesh item.
  int value() const;
  bool isMesh() const { return next == nullptr; }

  Iden* iden = nullptr;  // mesh or border
  const Expr* label = nullptr;
  const RefItem* next = nullptr;
  int height = 0;  // tallest label expression from here to the end of the chain
};

// Whether one of the label items of the chain stands for label.
bool anyMatches(const RefItem* head, int label);

// The grid the mesh item names when the chain is evaluated.
Grid* listGrid(const RefItem* head);
