/*
 * Exercises TreeNode, a node that keeps links to its parent, its prev and next siblings, and its
 * first and last child, forming a tree of ordered child lists. Insertion tests check where each
 * call places a node and that the node leaves its former parent. Walking tests use the fixed
 * SampleTree to check pre-order steps that stay within a bounding node, and other tests check the
 * predicates, the counts and the order of destruction. ExpectConsistent checks the links of a
 * whole subtree, and Children lists a node's direct children for comparison. The last test builds
 * a chain a million levels deep to walk and destroy.
 */
#include "base/containers/TreeNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vorn
{
namespace
{

// A node that records its destruction in a shared log.
struct LoggedNode : TreeNode
{
    int id;
    // Not owned; the log must outlive every node that writes to it.
    std::vector<int>* log;
    LoggedNode(int nodeId, std::vector<int>* destroyed) : id(nodeId), log(destroyed) {}
    ~LoggedNode() override { log->push_back(id); }
};

// Checks every invariant of the node's child list, recursively through the subtree.
void ExpectConsistent(const TreeNode* node)
{
    // The child list is empty at both ends or at neither; the ASSERT stops this level before it
    // walks a broken list.
    ASSERT_EQ(node->firstChild == nullptr, node->lastChild == nullptr);
    if (!node->parent)
    {
        EXPECT_EQ(node->prev, nullptr);
        EXPECT_EQ(node->next, nullptr);
    }
    const TreeNode* previous = nullptr;
    for (const TreeNode* child = node->firstChild; child; child = child->next)
    {
        EXPECT_EQ(child->parent, node);
        EXPECT_EQ(child->prev, previous);
        // The check recurses one frame per level, so it suits only shallow trees such as the ones
        // below, not the deep chain of the last test.
        ExpectConsistent(child);
        previous = child;
    }
    EXPECT_EQ(previous, node->lastChild);
}

std::vector<const TreeNode*> Children(const TreeNode& node)
{
    std::vector<const TreeNode*> children;
    for (const TreeNode* child = node.firstChild; child; child = child->next)
        children.push_back(child);
    return children;
}

TEST(TreeNode, NewNodeHasNoLinks)
{
    TreeNode node;
    EXPECT_EQ(node.prev, nullptr);
    EXPECT_EQ(node.next, nullptr);
    EXPECT_EQ(node.parent, nullptr);
    EXPECT_EQ(node.firstChild, nullptr);
    EXPECT_EQ(node.lastChild, nullptr);
    // Detaching a node without a parent changes nothing; a lone node is its own root and, having
    // no children, has no successor within itself.
    node.Detach();
    EXPECT_EQ(node.parent, nullptr);
    EXPECT_EQ(node.GetRoot(), &node);
    EXPECT_EQ(node.NextInSubtree(&node), nullptr);
}

TEST(TreeNode, InsertsLinkInTheRightPlaces)
{
    TreeNode root;
    TreeNode* a = new TreeNode;
    TreeNode* b = new TreeNode;
    TreeNode* c = new TreeNode;
    TreeNode* d = new TreeNode;
    TreeNode* e = new TreeNode;
    // Traced: append b gives b; prepend a gives a, b; d goes to the end; c goes after b, giving a,
    // b, c, d; then e goes to the front.
    root.AppendChild(b);
    root.PrependChild(a);
    root.InsertChildBefore(d, nullptr); // appends
    root.InsertChildAfter(c, b);
    root.InsertChildAfter(e, nullptr); // prepends
    ExpectConsistent(&root);
    EXPECT_EQ(Children(root), (std::vector<const TreeNode*>{e, a, b, c, d}));

    // A node that is already a child is taken out before it is placed again, so each node appears
    // in the list once.
    root.InsertChildBefore(e, d); // moves e from the front
    EXPECT_EQ(Children(root), (std::vector<const TreeNode*>{a, b, c, e, d}));
    root.AppendChild(d); // already last: unchanged
    EXPECT_EQ(Children(root), (std::vector<const TreeNode*>{a, b, c, e, d}));
    root.AppendChild(a); // an earlier child moves to the end
    EXPECT_EQ(Children(root), (std::vector<const TreeNode*>{b, c, e, d, a}));
    root.InsertChildBefore(a, b); // becomes first again
    EXPECT_EQ(Children(root), (std::vector<const TreeNode*>{a, b, c, e, d}));
    ExpectConsistent(&root);

    // Sibling indices start at 0, so c is 2 as the third of a, b, c, e, d.
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    EXPECT_EQ(root.CountChildren(), 5);
}

TEST(TreeNode, InsertingTakesTheNodeFromItsOldParent)
{
    TreeNode first;
    TreeNode second;
    TreeNode* only = new TreeNode;
    first.AppendChild(only);
    // Inserting the node under another parent first takes it out of first, which is left with both
    // ends null.
    second.PrependChild(only);
    EXPECT_EQ(first.firstChild, nullptr);
    EXPECT_EQ(first.lastChild, nullptr);
    EXPECT_EQ(second.firstChild, only);

    TreeNode* x = new TreeNode;
    TreeNode* y = new TreeNode;
    first.AppendChild(x);
    first.AppendChild(y);
    // Inserting y after only takes y off the end of first, leaving x as first's only child.
    second.InsertChildAfter(y, only);
    EXPECT_EQ(first.firstChild, x);
    EXPECT_EQ(first.lastChild, x);
    EXPECT_EQ(second.lastChild, y);
    ExpectConsistent(&first);
    ExpectConsistent(&second);
}

TEST(TreeNode, RemoveDetachAndMove)
{
    TreeNode root;
    TreeNode* a = new TreeNode;
    TreeNode* b = new TreeNode;
    TreeNode* c = new TreeNode;
    root.AppendChild(a);
    root.AppendChild(b);
    root.AppendChild(c);
    // RemoveChild and Detach unlink a node without deleting it, so b and c can be reused below.
    root.RemoveChild(b);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(b->prev, nullptr);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(Children(root), (std::vector<const TreeNode*>{a, c}));
    c->Detach();
    EXPECT_EQ(Children(root), (std::vector<const TreeNode*>{a}));

    TreeNode target;
    TreeNode* t = new TreeNode;
    target.AppendChild(t);
    root.AppendChild(b);
    root.AppendChild(c);
    // MoveChildrenTo appends the children after the target's existing ones, keeping their order,
    // and leaves root empty.
    root.MoveChildrenTo(&target);
    EXPECT_EQ(root.firstChild, nullptr);
    EXPECT_EQ(Children(target), (std::vector<const TreeNode*>{t, a, b, c}));
    ExpectConsistent(&target);

    // RemoveAllChildren unlinks without deleting, so the loop deletes the four nodes itself.
    target.RemoveAllChildren();
    EXPECT_EQ(target.firstChild, nullptr);
    for (TreeNode* n : {t, a, b, c})
    {
        EXPECT_EQ(n->parent, nullptr);
        EXPECT_EQ(n->prev, nullptr);
        EXPECT_EQ(n->next, nullptr);
        delete n;
    }
}

// root(a(a1, a2(a21), a3), b): the tree of the walking tests.
struct SampleTree
{
    TreeNode root;
    TreeNode* a = new TreeNode;
    TreeNode* a1 = new TreeNode;
    TreeNode* a2 = new TreeNode;
    TreeNode* a21 = new TreeNode;
    TreeNode* a3 = new TreeNode;
    TreeNode* b = new TreeNode;
    SampleTree()
    {
        root.AppendChild(a);
        a->AppendChild(a1);
        a->AppendChild(a2);
        a2->AppendChild(a21);
        a->AppendChild(a3);
        root.AppendChild(b);
    }
};

TEST(TreeNode, WalksInPreOrderWithinTheSubtree)
{
    SampleTree tree;
    std::vector<TreeNode*> expected = {tree.a, tree.a1, tree.a2, tree.a21, tree.a3, tree.b};
    std::vector<TreeNode*> walked;
    // Starting at the first child and stepping with the root as bound visits the subtree in
    // pre-order, leaving out the bound itself.
    for (TreeNode* n = tree.root.firstChild; n; n = tree.root.NextInSubtree(n))
        walked.push_back(n);
    EXPECT_EQ(walked, expected);

    // Backwards from the last leaf gives the same order reversed, ending at the root.
    std::vector<TreeNode*> back;
    // b has no children, so it is the root's last leaf; stepping back stops once it reaches the
    // bound root.
    for (TreeNode* n = tree.root.GetLastLeaf(); n != &tree.root; n = tree.root.PreviousInSubtree(n))
        back.push_back(n);
    EXPECT_EQ(std::vector<TreeNode*>(back.rbegin(), back.rend()), expected);
    EXPECT_EQ(tree.root.PreviousInSubtree(&tree.root), nullptr);
    EXPECT_EQ(tree.a->PreviousInSubtree(tree.a1), tree.a); // a first child's predecessor is the bound

    // A walk bounded by a never leaves it, though a has a following sibling.
    walked.clear();
    for (TreeNode* n = tree.a->firstChild; n; n = tree.a->NextInSubtree(n))
        walked.push_back(n);
    EXPECT_EQ(walked, (std::vector<TreeNode*>{tree.a1, tree.a2, tree.a21, tree.a3}));

    // NextSkippingChildren steps over a node's subtree. From a21, which has no next sibling, it
    // climbs to a2 and returns a2's next sibling a3.
    EXPECT_EQ(tree.root.NextSkippingChildren(tree.a), tree.b);
    EXPECT_EQ(tree.root.NextSkippingChildren(tree.a21), tree.a3);
    // A step may not climb out of the bound, so under bound a there is no next node after a3, nor
    // after the bound itself.
    EXPECT_EQ(tree.a->NextSkippingChildren(tree.a3), nullptr);
    EXPECT_EQ(tree.a->NextSkippingChildren(tree.a), nullptr);
    // Going back, a sibling's subtree is skipped (b gives a, not a3), and ancestors are skipped
    // too: a21 has no earlier sibling, so the step climbs past a2 to a1.
    EXPECT_EQ(tree.root.PreviousSkippingChildren(tree.b), tree.a);
    EXPECT_EQ(tree.root.PreviousSkippingChildren(tree.a21), tree.a1);
    // From a1 the climb would reach the bound a, so the result is null.
    EXPECT_EQ(tree.a->PreviousSkippingChildren(tree.a1), nullptr);
    EXPECT_EQ(tree.a21->NextInSubtree(tree.a21), nullptr);

    EXPECT_EQ(tree.a21->GetRoot(), &tree.root);
    // GetFirstLeaf descends through first children (a, then a1) and GetLastLeaf through last
    // children (a3).
    EXPECT_EQ(tree.root.GetFirstLeaf(), tree.a1);
    EXPECT_EQ(tree.a->GetLastLeaf(), tree.a3);
}

TEST(TreeNode, TestsAndCounts)
{
    SampleTree tree;
    // IsAncestorOf and IsEarlierSiblingOf are strict: a node is neither its own ancestor nor its
    // own earlier sibling.
    EXPECT_TRUE(tree.root.IsAncestorOf(tree.a21));
    EXPECT_TRUE(tree.a2->IsAncestorOf(tree.a21));
    EXPECT_FALSE(tree.a21->IsAncestorOf(tree.a21));
    EXPECT_FALSE(tree.b->IsAncestorOf(tree.a21));
    EXPECT_TRUE(tree.a1->IsEarlierSiblingOf(tree.a3));
    EXPECT_FALSE(tree.a3->IsEarlierSiblingOf(tree.a1));
    EXPECT_FALSE(tree.a1->IsEarlierSiblingOf(tree.a1));

    EXPECT_EQ(tree.a3->GetSiblingIndex(), 2);
    // A parentless node has sibling index 0, and depth counts steps up to the root, so root is 0
    // and a1 is 2.
    EXPECT_EQ(tree.root.GetSiblingIndex(), 0);
    EXPECT_EQ(tree.a1->GetDepth(), 2);
    EXPECT_EQ(tree.root.GetDepth(), 0);
    // CountDescendants counts the whole subtree without the node itself, while CountChildren
    // counts only direct children: a has four nodes below it (a1, a2, a21, a3) but three children.
    EXPECT_EQ(tree.root.CountDescendants(), 6);
    EXPECT_EQ(tree.a->CountDescendants(), 4);
    EXPECT_EQ(tree.a->CountChildren(), 3);

    // A root with two children, one of which has three children, has 5 descendants.
    TreeNode root;
    TreeNode* x = new TreeNode;
    root.AppendChild(x);
    root.AppendChild(new TreeNode);
    for (int i = 0; i < 3; ++i)
        x->AppendChild(new TreeNode);
    EXPECT_EQ(root.CountDescendants(), 5);
}

TEST(TreeNode, DestroyingANodeDestroysItsSubtreeOnce)
{
    std::vector<int> log;
    TreeNode root;
    LoggedNode* left = new LoggedNode(1, &log);
    LoggedNode* middle = new LoggedNode(2, &log);
    LoggedNode* right = new LoggedNode(3, &log);
    root.AppendChild(left);
    root.AppendChild(middle);
    root.AppendChild(right);
    middle->AppendChild(new LoggedNode(20, &log));
    middle->firstChild->AppendChild(new LoggedNode(200, &log));
    middle->AppendChild(new LoggedNode(21, &log));

    // Deleting a child also removes it from its parent's list, leaving left and right linked to
    // each other.
    delete middle;
    // The deleted node's own destructor runs first; below it every node goes before its
    // parent, the first child's subtree first.
    EXPECT_EQ(log, (std::vector<int>{2, 200, 20, 21}));
    EXPECT_EQ(Children(root), (std::vector<const TreeNode*>{left, right}));
    ExpectConsistent(&root);

    log.clear();
    // DeleteChildren deletes the remaining children in order, first to last.
    root.DeleteChildren();
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
    EXPECT_EQ(root.firstChild, nullptr);
}

TEST(TreeNode, DeepTreesAreWalkedAndDestroyedWithoutRecursion)
{
    // Far deeper than any call stack could follow one frame per level.
    constexpr int kDepth = 1000000;
    std::vector<int> log;
    TreeNode* top = new TreeNode;
    TreeNode* node = top;
    // Each level gets one chain node, and every thousandth level, starting at 0, also gets a side
    // leaf, so 1000 leaves join the chain.
    for (int i = 0; i < kDepth; ++i)
    {
        TreeNode* child = new LoggedNode(i, &log);
        node->AppendChild(child);
        if (i % 1000 == 0)
            node->AppendChild(new LoggedNode(-1, &log)); // a leaf beside the chain
        node = child;
    }
    // top has depth 0, so the deepest chain node, kDepth levels down, has depth kDepth.
    EXPECT_EQ(node->GetDepth(), kDepth);
    EXPECT_EQ(top->CountDescendants(), kDepth + kDepth / 1000);
    // At level 0 the side leaf is appended after the chain child, so it is top's last child and
    // GetLastLeaf stops there at once; GetRoot then climbs one step.
    EXPECT_EQ(top->GetLastLeaf()->GetRoot(), top);
    // top is a plain TreeNode and logs nothing, so the log holds exactly the chain nodes and the
    // side leaves.
    delete top;
    ASSERT_EQ(log.size(), size_t(kDepth + kDepth / 1000));
    EXPECT_EQ(log.front(), kDepth - 1); // the deepest node goes first
}

} // namespace
} // namespace Vorn
