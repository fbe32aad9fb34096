/*
 * Maintains an intrusive directed graph. An edge is itself the element of its start node's
 * outgoing list and carries incomingLink as the element of its finish node's incoming list, so
 * FromOutgoingLink and FromIncomingLink turn either list element back into the edge. Building an
 * edge appends it to both lists, and a node's destructor deletes every edge touching it.
 * PathExists runs a breadth-first search that uses each node's owning list as its visited mark.
 */
#include "base/containers/Graph.h"

namespace Vorn
{

GraphNode::~GraphNode()
{
    // Each delete takes the first link out of incoming, so the loop ends when the list is empty. A
    // self-loop edge goes here and so also leaves outgoing.
    while (incoming.first)
        delete GraphEdge::FromIncomingLink(incoming.first);
    // Removes the remaining edges, which leave their finish nodes' incoming lists as they go.
    outgoing.Purge();
}

GraphEdge* GraphNode::GetFirstOutgoingEdge() const
{
    return GraphEdge::FromOutgoingLink(outgoing.first);
}

GraphEdge* GraphNode::GetFirstIncomingEdge() const
{
    return GraphEdge::FromIncomingLink(incoming.first);
}

GraphEdge* GraphNode::FindOutgoingEdge(const GraphNode* finish) const
{
    for (GraphEdge* edge = GetFirstOutgoingEdge(); edge; edge = edge->GetNextOutgoingEdge())
    {
        if (edge->finish == finish)
            return edge;
    }
    return nullptr;
}

GraphEdge* GraphNode::FindIncomingEdge(const GraphNode* start) const
{
    for (GraphEdge* edge = GetFirstIncomingEdge(); edge; edge = edge->GetNextIncomingEdge())
    {
        if (edge->start == start)
            return edge;
    }
    return nullptr;
}

GraphEdge::GraphEdge(GraphNode* startNode, GraphNode* finishNode) : start(startNode), finish(finishNode)
{
    // The edge itself joins outgoing, while its member link joins incoming.
    startNode->outgoing.Append(this);
    finishNode->incoming.Append(&incomingLink);
}

GraphEdge* FindNextOutgoingEdge(const GraphNode* finish, const GraphEdge* edge)
{
    // The search starts after edge, so edge must not be null and is never returned itself.
    for (GraphEdge* e = edge->GetNextOutgoingEdge(); e; e = e->GetNextOutgoingEdge())
    {
        if (e->finish == finish)
            return e;
    }
    return nullptr;
}

GraphEdge* FindNextIncomingEdge(const GraphNode* start, const GraphEdge* edge)
{
    for (GraphEdge* e = edge->GetNextIncomingEdge(); e; e = e->GetNextIncomingEdge())
    {
        if (e->start == start)
            return e;
    }
    return nullptr;
}

bool PathExists(LinkedList& nodeList, GraphNode* start, GraphNode* finish)
{
    // Breadth-first: `open` is the queue, `closed` the nodes whose edges were examined.
    LinkedList open;
    LinkedList closed;
    bool found = false;
    open.Append(start);
    while (open.first && !found)
    {
        GraphNode* node = static_cast<GraphNode*>(open.first);
        // Appending to closed takes the node off the front of open, which advances the queue.
        closed.Append(node);
        for (GraphEdge* edge = node->GetFirstOutgoingEdge(); edge; edge = edge->GetNextOutgoingEdge())
        {
            GraphNode* reached = edge->finish;
            // A node already in closed has had its edges examined and is skipped.
            if (reached->owner == &closed)
                continue;
            if (reached == finish)
            {
                found = true;
                break;
            }
            open.Append(reached);
        }
    }
    // Every visited node is moved into nodeList before open and closed go out of scope.
    while (open.first)
        nodeList.Append(open.first);
    while (closed.first)
        nodeList.Append(closed.first);
    return found;
}

} // namespace Vorn
