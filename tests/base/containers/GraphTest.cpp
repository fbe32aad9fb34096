/*
 * Checks the intrusive graph: each edge links itself into its start node's outgoing list and its
 * finish node's incoming list in creation order. Deleting an edge unlinks it from both, and
 * deleting a node deletes every edge touching it and takes the node out of its list. PathExists
 * answers reachability over a LinkedList of nodes and must leave that list with all its members.
 * The Edge subclass counts live instances, so tests can see which edges a deletion destroyed.
 */
#include "base/containers/Graph.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <vector>

namespace Vorn
{
namespace
{

struct Node : GraphNode
{
    int id;
    explicit Node(int i) : id(i) {}
};

struct Edge : GraphEdge
{
    // Edge objects alive; tests reset it before counting.
    static inline int live = 0;
    Edge(GraphNode* s, GraphNode* f) : GraphEdge(s, f) { ++live; }
    ~Edge() override { --live; }
};

std::vector<const GraphNode*> Finishes(const GraphNode& node)
{
    std::vector<const GraphNode*> result;
    for (GraphEdge* edge = node.GetFirstOutgoingEdge(); edge; edge = edge->GetNextOutgoingEdge())
        result.push_back(edge->finish);
    return result;
}

std::vector<const GraphNode*> Starts(const GraphNode& node)
{
    std::vector<const GraphNode*> result;
    for (GraphEdge* edge = node.GetFirstIncomingEdge(); edge; edge = edge->GetNextIncomingEdge())
        result.push_back(edge->start);
    return result;
}

TEST(Graph, EdgeJoinsBothListsAndLeavesThemWhenDeleted)
{
    Node a(0), b(1), c(2);
    Edge* ab = new Edge(&a, &b);
    Edge* ac = new Edge(&a, &c);
    Edge* ab2 = new Edge(&a, &b);
    Edge* cb = new Edge(&c, &b);
    // Outgoing order follows creation: ab, ac, ab2 give b, c, b; incoming order at b is ab, ab2,
    // cb.
    EXPECT_EQ(Finishes(a), (std::vector<const GraphNode*>{&b, &c, &b}));
    EXPECT_EQ(Starts(b), (std::vector<const GraphNode*>{&a, &a, &c}));
    EXPECT_EQ(a.FindOutgoingEdge(&b), ab);
    // The search resumes after the given edge, so duplicate edges between the same nodes are found
    // one by one until nullptr.
    EXPECT_EQ(FindNextOutgoingEdge(&b, ab), ab2);
    EXPECT_EQ(FindNextOutgoingEdge(&b, ab2), nullptr);
    EXPECT_EQ(b.FindIncomingEdge(&a), ab);
    EXPECT_EQ(FindNextIncomingEdge(&a, ab), ab2);
    EXPECT_EQ(FindNextIncomingEdge(&a, ab2), nullptr);
    EXPECT_EQ(b.FindIncomingEdge(&c), cb);
    EXPECT_EQ(c.FindOutgoingEdge(&a), nullptr);

    // Deleting ab unlinks it from both a's outgoing list and b's incoming list, keeping the others
    // in order.
    delete ab;
    EXPECT_EQ(Finishes(a), (std::vector<const GraphNode*>{&c, &b}));
    EXPECT_EQ(Starts(b), (std::vector<const GraphNode*>{&a, &c}));
    (void)ac;
}

TEST(Graph, DeletingANodeDeletesItsEdgesFromTheNeighbours)
{
    Edge::live = 0;
    LinkedList nodes;
    Node* a = new Node(0);
    Node* b = new Node(1);
    Node* c = new Node(2);
    nodes.Append(a);
    nodes.Append(b);
    nodes.Append(c);
    new Edge(a, b);
    new Edge(b, c);
    new Edge(c, b);
    new Edge(b, b);
    new Edge(a, c);
    EXPECT_EQ(Edge::live, 5);
    // b touches four of the five edges (ab, bc, cb and the loop bb), so only ac survives.
    delete b;
    EXPECT_EQ(Edge::live, 1);
    EXPECT_EQ(Finishes(*a), (std::vector<const GraphNode*>{c}));
    EXPECT_EQ(Finishes(*c), (std::vector<const GraphNode*>{}));
    EXPECT_EQ(Starts(*c), (std::vector<const GraphNode*>{a}));
    // The deleted node has also left the list it was in.
    EXPECT_EQ(nodes.GetCount(), 2);
    // Purge deletes the remaining nodes, and with them the last edge.
    nodes.Purge();
    EXPECT_EQ(Edge::live, 0);
}

TEST(Graph, PathExistsAlongAChain)
{
    LinkedList nodes;
    Node a(0), b(1), c(2);
    nodes.Append(&a);
    nodes.Append(&b);
    nodes.Append(&c);
    Edge ab(&a, &b);
    Edge bc(&b, &c);
    EXPECT_TRUE(PathExists(nodes, &a, &c));
    EXPECT_FALSE(PathExists(nodes, &c, &a));
    EXPECT_FALSE(PathExists(nodes, &a, &a));
    // The node list must still hold all three members after each search.
    EXPECT_EQ(nodes.GetCount(), 3);
    // The start is closed before its edges are examined: no node reaches itself, even on a cycle.
    Edge ca(&c, &a);
    EXPECT_FALSE(PathExists(nodes, &a, &a));
    EXPECT_TRUE(PathExists(nodes, &c, &b));
    EXPECT_EQ(nodes.GetCount(), 3);
    // The nodes live on the stack, so they are only unlinked, never deleted.
    nodes.RemoveAll();
}

TEST(Graph, RandomPathsMatchBreadthFirstSearch)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 40; ++trial)
    {
        // 2 to 13 nodes and fewer than twice as many random edges, self-loops and duplicates
        // included.
        int nodeCount = 2 + int(random() % 12);
        int edgeCount = int(random() % (nodeCount * 2));
        LinkedList nodes;
        std::vector<Node*> byId;
        for (int i = 0; i < nodeCount; ++i)
        {
            byId.push_back(new Node(i));
            nodes.Append(byId.back());
        }
        std::vector<std::vector<int>> adjacency(static_cast<size_t>(nodeCount));
        for (int e = 0; e < edgeCount; ++e)
        {
            int s = int(random() % nodeCount);
            int f = int(random() % nodeCount);
            new Edge(byId[size_t(s)], byId[size_t(f)]);
            adjacency[size_t(s)].push_back(f);
        }
        for (int s = 0; s < nodeCount; ++s)
        {
            // Reached by one edge or more; the start itself never counts.
            std::set<int> reached;
            // The reference search starts from the successors of s, so s itself is reached only
            // through a cycle, and the expectation below still excludes f == s.
            std::deque<int> queue(adjacency[size_t(s)].begin(), adjacency[size_t(s)].end());
            while (!queue.empty())
            {
                int n = queue.front();
                queue.pop_front();
                if (!reached.insert(n).second)
                    continue;
                for (int f : adjacency[size_t(n)])
                    queue.push_back(f);
            }
            for (int f = 0; f < nodeCount; ++f)
            {
                ASSERT_EQ(PathExists(nodes, byId[size_t(s)], byId[size_t(f)]), f != s && reached.count(f) == 1)
                    << "from " << s << " to " << f;
                ASSERT_EQ(nodes.GetCount(), nodeCount);
            }
        }
        nodes.Purge();
        // No edge is deleted directly, so purging the nodes must destroy every edge.
        EXPECT_EQ(Edge::live, 0);
    }
}

} // namespace
} // namespace Vorn
