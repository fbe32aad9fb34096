/*
 * Keeps each element's owner, prev and next links consistent through Unlink, which every insertion
 * calls before relinking, so an element sits in at most one list. Counting and indexing walk the
 * links from first.
 */
#include "base/containers/LinkedList.h"

namespace Vorn
{

ListLink::~ListLink()
{
    // Not the virtual call: a derived override is already gone at this point.
    ListLink::Unlink();
}

void ListLink::Unlink()
{
    if (!owner)
        return;
    if (prev)
        prev->next = next;
    else
        owner->first = next;
    if (next)
        next->prev = prev;
    else
        owner->last = prev;
    prev = nullptr;
    next = nullptr;
    owner = nullptr;
}

int ListLink::GetIndex() const
{
    int index = 0;
    for (const ListLink* link = prev; link; link = link->prev)
        ++index;
    return index;
}

ListLink* ListLink::FindLast()
{
    ListLink* link = this;
    while (link->next)
        link = link->next;
    return link;
}

void LinkedList::Append(ListLink* element)
{
    // Unlinking first also handles an element that is already last here: last moves back to its
    // predecessor before the element is linked after it, and next is left null by Unlink or by the
    // element being free.
    element->ListLink::Unlink();
    element->owner = this;
    element->prev = last;
    if (last)
        last->next = element;
    else
        first = element;
    last = element;
}

void LinkedList::Prepend(ListLink* element)
{
    if (first)
        InsertBefore(element, first);
    else
        Append(element);
}

void LinkedList::InsertBefore(ListLink* element, ListLink* before)
{
    if (!before)
    {
        Append(element);
        return;
    }
    // Linking an element before itself does nothing; otherwise its own unlinking would break the
    // neighbours read below.
    if (element == before)
        return;
    element->ListLink::Unlink();
    element->owner = this;
    element->next = before;
    element->prev = before->prev;
    if (before->prev)
        before->prev->next = element;
    else
        first = element;
    before->prev = element;
}

void LinkedList::InsertAfter(ListLink* element, ListLink* after)
{
    // When element is already after->next, InsertBefore sees element == before and leaves it where
    // it is.
    if (!after)
        Prepend(element);
    else if (after->next)
        InsertBefore(element, after->next);
    else if (element != after)
        Append(element);
}

void LinkedList::Remove(ListLink* element)
{
    element->ListLink::Unlink();
}

void LinkedList::RemoveAll()
{
    ListLink* link = first;
    while (link)
    {
        ListLink* following = link->next;
        link->prev = nullptr;
        link->next = nullptr;
        link->owner = nullptr;
        link = following;
    }
    first = nullptr;
    last = nullptr;
}

void LinkedList::Purge()
{
    // Each delete runs ~ListLink, whose Unlink advances first, so the loop ends on an empty list.
    while (first)
        delete first;
}

int LinkedList::GetCount() const
{
    int count = 0;
    for (const ListLink* link = first; link; link = link->next)
        ++count;
    return count;
}

ListLink* LinkedList::GetElement(int index) const
{
    if (index < 0)
        return nullptr;
    ListLink* link = first;
    while (link && index > 0)
    {
        link = link->next;
        --index;
    }
    return link;
}

} // namespace Vorn
