#pragma once
// Directed graph on intrusive list links: a GraphNode is an element of a node list and owns the
// edges in its outgoing and incoming lists; a GraphEdge is an element of both lists at once.
#include "base/containers/LinkedList.h"

namespace Vorn
{

class GraphEdge;

// The edge's membership in its finish node's incoming list; knows its edge.
class GraphEdgeLink : public ListLink
{
public:
    explicit GraphEdgeLink(GraphEdge* owningEdge) : edge(owningEdge) {}
    GraphEdge* const edge;
};

class GraphNode : public ListLink
{
public:
    LinkedList outgoing; // GraphEdge elements starting here (the edges themselves)
    LinkedList incoming; // GraphEdgeLink elements of the edges finishing here

    GraphNode() = default;
    // Deletes every incoming, then every outgoing edge (which also leaves the neighbours'
    // lists), then leaves the node list.
    ~GraphNode() override;

    GraphEdge* GetFirstOutgoingEdge() const;
    GraphEdge* GetFirstIncomingEdge() const;
    // The first outgoing edge to `finish`, null if none.
    GraphEdge* FindOutgoingEdge(const GraphNode* finish) const;
    // The first incoming edge from `start`, null if none.
    GraphEdge* FindIncomingEdge(const GraphNode* start) const;
};

// Never delete an edge through its incoming link (it is a member): delete the edge itself,
// or purge the start node's outgoing list.
class GraphEdge : public ListLink
{
public:
    GraphNode* start;
    GraphEdgeLink incomingLink{this};
    GraphNode* finish;

    // Appends the edge to start's outgoing list and to finish's incoming list.
    GraphEdge(GraphNode* startNode, GraphNode* finishNode);
    GraphEdge(const GraphEdge&) = delete;
    GraphEdge& operator=(const GraphEdge&) = delete;
    // Leaves both lists.
    ~GraphEdge() override = default;

    // The edge of an element of an outgoing list or of an incoming list (null for null).
    static GraphEdge* FromOutgoingLink(ListLink* link) { return static_cast<GraphEdge*>(link); }
    static GraphEdge* FromIncomingLink(ListLink* link)
    {
        return link ? static_cast<GraphEdgeLink*>(link)->edge : nullptr;
    }

    GraphEdge* GetNextOutgoingEdge() const { return FromOutgoingLink(next); }
    GraphEdge* GetNextIncomingEdge() const { return FromIncomingLink(incomingLink.next); }
};

// The first edge after `edge` in its start node's outgoing list whose finish is `finish`.
GraphEdge* FindNextOutgoingEdge(const GraphNode* finish, const GraphEdge* edge);
// The first edge after `edge` in its finish node's incoming list whose start is `start`.
GraphEdge* FindNextIncomingEdge(const GraphNode* start, const GraphEdge* edge);

// True when `finish` is reachable from `start` by at least one outgoing edge. The search moves
// the visited nodes through two private lists and appends them to `nodeList` at the end (still
// open ones first, then the closed ones), so a node never reaches itself by zero edges.
[[nodiscard]] bool PathExists(LinkedList& nodeList, GraphNode* start, GraphNode* finish);

} // namespace Vorn
