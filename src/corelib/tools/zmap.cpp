// The untyped red-black tree of ZMap: in-order stepping, rotations, the insertion
// and deletion fix-ups, node allocation and freeing.
//
// The header node stands above the root (the root is header.left), so a rotation
// at the root needs no special case: the root is its parent's left child too.
#include "zmap.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Nodes whose alignment exceeds what malloc guarantees here use the aligned allocator.
const int alignmentThreshold = 8;

// Counts a null child as black, as red-black trees do, so the fix-ups can test a child without
// checking first that it exists.
bool isBlack(const ZMapNodeBase *node)
{
    return !node || node->color() == ZMapNodeBase::Black;
}

// The alignment must be the one given to createNode() for this node, because it alone decides
// which of the two allocators gets the memory back.
void freeNodeMemory(ZMapNodeBase *node, int alignment)
{
    if (alignment > alignmentThreshold)
        zFreeAligned(node);
    else
        free(node);
}

} // namespace

// The record is its own empty tree: with no root and mostLeftNode on its own header, begin() and
// end() coincide.
const ZMapDataBase ZMapDataBase::shared_null
    = { { -1 }, 0, { 0, nullptr, nullptr }, const_cast<ZMapNodeBase *>(&shared_null.header) };

// Without a right subtree, the successor is the first ancestor reached from a left child. From the
// last node the climb passes the root, which is the header's left child, and so returns the
// header, which is end(). This relies on the header's right child staying null. Stepping on from
// the header gives null.
const ZMapNodeBase *ZMapNodeBase::nextNode() const
{
    const ZMapNodeBase *n = this;
    if (n->right) {
        n = n->right;
        while (n->left)
            n = n->left;
        return n;
    }
    const ZMapNodeBase *y = n->parent();
    while (y && n == y->right) {
        n = y;
        y = n->parent();
    }
    return y;
}

// Mirror of nextNode(). From the header it enters the left child, the whole tree, and runs to the
// rightmost node, which is why --end() reaches the last entry. From the first node the climb goes
// past the header and returns null.
const ZMapNodeBase *ZMapNodeBase::previousNode() const
{
    const ZMapNodeBase *n = this;
    if (n->left) {
        n = n->left;
        while (n->right)
            n = n->right;
        return n;
    }
    const ZMapNodeBase *y = n->parent();
    while (y && n == y->left) {
        n = y;
        y = n->parent();
    }
    return y;
}

// Lifts x's right child y into x's place without changing the order of keys. With x = 10, y = 20
// and y's left child 15, 20 ends on top, 10 becomes its left child and 15 becomes 10's right
// child. The right child must exist. Colours are left to the caller.
void ZMapDataBase::rotateLeft(ZMapNodeBase *x)
{
    ZMapNodeBase *y = x->right;
    x->right = y->left;
    if (y->left)
        y->left->setParent(x);
    ZMapNodeBase *parent = x->parent();
    y->setParent(parent);
    if (x == parent->left)
        parent->left = y;
    else
        parent->right = y;
    y->left = x;
    x->setParent(y);
}

// Mirror of rotateLeft(); x must have a left child. The header's right child is null, so at the
// root the else branch updates header.left.
void ZMapDataBase::rotateRight(ZMapNodeBase *x)
{
    ZMapNodeBase *y = x->left;
    x->left = y->right;
    if (y->right)
        y->right->setParent(x);
    ZMapNodeBase *parent = x->parent();
    y->setParent(parent);
    if (x == parent->right)
        parent->right = y;
    else
        parent->left = y;
    y->right = x;
    x->setParent(y);
}

// Restores the colour rules after x was linked as a leaf. A red leaf leaves the number of blacks
// on every path unchanged, so the only rule it can break is that a red node has no red parent.
void ZMapDataBase::rebalance(ZMapNodeBase *x)
{
    x->setColor(ZMapNodeBase::Red);
    // The root test has to come first: the header's parent word is 0, which reads as red, so the
    // colour test alone would not stop at the root.
    while (x != header.left && x->parent()->color() == ZMapNodeBase::Red) {
        ZMapNodeBase *parent = x->parent();
        ZMapNodeBase *grandparent = parent->parent(); // a real node: a red node is never the root
        if (parent == grandparent->left) {
            ZMapNodeBase *uncle = grandparent->right;
            // With a red uncle, recolouring is enough. The grandparent turns red, which may clash
            // with its own parent, so the loop goes on from there.
            if (!isBlack(uncle)) {
                parent->setColor(ZMapNodeBase::Black);
                uncle->setColor(ZMapNodeBase::Black);
                grandparent->setColor(ZMapNodeBase::Red);
                x = grandparent;
                continue;
            }
            // An inner grandchild is first rotated to the outside; x and parent swap roles, so
            // that the rotation below lifts the middle key.
            if (x == parent->right) {
                x = parent;
                rotateLeft(x);
                parent = x->parent();
            }
            parent->setColor(ZMapNodeBase::Black);
            grandparent->setColor(ZMapNodeBase::Red);
            rotateRight(grandparent);
        } else {
            ZMapNodeBase *uncle = grandparent->left;
            if (!isBlack(uncle)) {
                parent->setColor(ZMapNodeBase::Black);
                uncle->setColor(ZMapNodeBase::Black);
                grandparent->setColor(ZMapNodeBase::Red);
                x = grandparent;
                continue;
            }
            if (x == parent->left) {
                x = parent;
                rotateRight(x);
                parent = x->parent();
            }
            // Inserting 1, 2, 3 in that order ends here: 2 turns black, 1 turns red, and the left
            // rotation around 1 makes 2 the root with 1 and 3 as red children.
            parent->setColor(ZMapNodeBase::Black);
            grandparent->setColor(ZMapNodeBase::Red);
            rotateLeft(grandparent);
        }
    }
    // Covers both a first node, which was just coloured red, and a root that turned red as a
    // grandparent.
    header.left->setColor(ZMapNodeBase::Black);
}

void ZMapDataBase::freeNodeAndRebalance(ZMapNodeBase *z, int alignment)
{
    // Must happen while z is still linked, as nextNode() follows its links. For the last remaining
    // node this yields the header, the value for an empty map.
    if (z == mostLeftNode)
        mostLeftNode = z->nextNode();

    // y: the node that leaves its place (z itself, or z's successor when z has two
    // children); x: the child that moves up into y's place; xParent: x's new parent.
    ZMapNodeBase *y = z;
    ZMapNodeBase *x;
    ZMapNodeBase *xParent;
    if (!y->left) {
        x = y->right;
    } else if (!y->right) {
        x = y->left;
    } else {
        y = y->right;
        while (y->left)
            y = y->left;
        x = y->right;
    }

    // Nodes are relinked and keys are not copied between them, so pointers and iterators to the
    // other nodes stay valid.
    if (y != z) {
        // The successor takes z's place, children and colour.
        z->left->setParent(y);
        y->left = z->left;
        if (y != z->right) {
            xParent = y->parent();
            if (x)
                x->setParent(xParent);
            xParent->left = x;
            y->right = z->right;
            z->right->setParent(y);
        } else {
            // The successor is z's own right child: it keeps its right subtree, and the gap is
            // directly below it.
            xParent = y;
        }
        ZMapNodeBase *zParent = z->parent();
        if (zParent->left == z)
            zParent->left = y;
        else
            zParent->right = y;
        y->setParent(zParent);
        // The colours are swapped so that z, soon to be freed, carries the colour that really
        // disappears from the tree.
        const ZMapNodeBase::Color successorColor = y->color();
        y->setColor(z->color());
        z->setColor(successorColor);
        y = z;
    } else {
        xParent = y->parent();
        if (x)
            x->setParent(xParent);
        if (xParent->left == z)
            xParent->left = x;
        else
            xParent->right = x;
    }

    // Removing a black node leaves its side one black short: repair upwards.
    if (y->color() == ZMapNodeBase::Black) {
        // A red x ends the loop at once and is blackened below, making up for the lost node. If
        // the tree became empty, x and header.left are both null and the loop does not run.
        while (x != header.left && isBlack(x)) {
            if (x == xParent->left) {
                ZMapNodeBase *w = xParent->right;
                // A red sibling is rotated above xParent, which gives x a black sibling for the
                // cases below.
                if (!isBlack(w)) {
                    w->setColor(ZMapNodeBase::Black);
                    xParent->setColor(ZMapNodeBase::Red);
                    rotateLeft(xParent);
                    w = xParent->right;
                }
                // Turning the sibling red evens out both sides but leaves the whole subtree one
                // black short, so the repair moves up. Deleting 1 from a black 2 with black
                // children 1 and 3 turns 3 red and stops at the root 2.
                if (isBlack(w->left) && isBlack(w->right)) {
                    w->setColor(ZMapNodeBase::Red);
                    x = xParent;
                    xParent = xParent->parent();
                    continue;
                }
                // Only the near child is red; this rotation makes the far child red, as the final
                // rotation needs.
                if (isBlack(w->right)) {
                    w->left->setColor(ZMapNodeBase::Black);
                    w->setColor(ZMapNodeBase::Red);
                    rotateRight(w);
                    w = xParent->right;
                }
                // The sibling takes over xParent's place and colour, and xParent and the far child
                // turn black. This restores the missing black, so the loop can end.
                w->setColor(xParent->color());
                xParent->setColor(ZMapNodeBase::Black);
                if (w->right)
                    w->right->setColor(ZMapNodeBase::Black);
                rotateLeft(xParent);
                break;
            }
            // The same cases with left and right exchanged.
            ZMapNodeBase *w = xParent->left;
            if (!isBlack(w)) {
                w->setColor(ZMapNodeBase::Black);
                xParent->setColor(ZMapNodeBase::Red);
                rotateRight(xParent);
                w = xParent->left;
            }
            if (isBlack(w->right) && isBlack(w->left)) {
                w->setColor(ZMapNodeBase::Red);
                x = xParent;
                xParent = xParent->parent();
                continue;
            }
            if (isBlack(w->left)) {
                w->right->setColor(ZMapNodeBase::Black);
                w->setColor(ZMapNodeBase::Red);
                rotateLeft(w);
                w = xParent->left;
            }
            w->setColor(xParent->color());
            xParent->setColor(ZMapNodeBase::Black);
            if (w->left)
                w->left->setColor(ZMapNodeBase::Black);
            rotateRight(xParent);
            break;
        }
        if (x)
            x->setColor(ZMapNodeBase::Black);
    }

    freeNodeMemory(y, alignment);
    --size;
}

// Needed after a tree was copied by ZMapNode::copy(), which sets the links without maintaining
// mostLeftNode.
void ZMapDataBase::recalcMostLeftNode()
{
    mostLeftNode = &header;
    while (mostLeftNode->left)
        mostLeftNode = mostLeftNode->left;
}

ZMapNodeBase *ZMapDataBase::createNode(int nodeSize, int alignment, ZMapNodeBase *parent, bool left)
{
    void *memory = alignment > alignmentThreshold
        ? zMallocAligned(size_t(nodeSize), size_t(alignment))
        : malloc(size_t(nodeSize));
    Z_CHECK_PTR(memory);
    // Gives the node null children and a zero parent word, that is, red and without a parent;
    // copy() relies on the null children.
    memset(memory, 0, size_t(nodeSize));
    ZMapNodeBase *node = static_cast<ZMapNodeBase *>(memory);
    // Unlinked nodes count as well, so copying a tree node by node arrives at the right size.
    ++size;

    if (parent) {
        if (left) {
            parent->left = node;
            // An empty map has the header as mostLeftNode, so its first node, linked as the
            // header's left child, is caught here too.
            if (parent == mostLeftNode)
                mostLeftNode = node;
        } else {
            parent->right = node;
        }
        node->setParent(parent);
        rebalance(node);
    }
    return node;
}

// Releases memory only: keys and values must have been destroyed before, and neither the header
// nor size is updated. The children go first because their links are stored in the node. root must
// not be null.
void ZMapDataBase::freeTree(ZMapNodeBase *root, int alignment)
{
    if (root->left)
        freeTree(root->left, alignment);
    if (root->right)
        freeTree(root->right, alignment);
    freeNodeMemory(root, alignment);
}

// The new record starts with a count of 1, owned by the caller.
ZMapDataBase *ZMapDataBase::createData()
{
    ZMapDataBase *d = new ZMapDataBase;
    d->ref.atomic = 1;
    d->size = 0;
    d->header.p = 0;
    d->header.left = nullptr;
    d->header.right = nullptr;
    d->mostLeftNode = &d->header;
    return d;
}

void ZMapDataBase::freeData(ZMapDataBase *d)
{
    delete d;
}
