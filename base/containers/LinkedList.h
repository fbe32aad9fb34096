#pragma once
// Intrusive doubly linked list: elements derive from ListLink (or embed one), carry their own
// links and know their list, so nothing allocates and an element leaves its list when destroyed.
namespace Vorn
{

class LinkedList;

class ListLink
{
public:
    ListLink* prev = nullptr;
    ListLink* next = nullptr;
    LinkedList* owner = nullptr; // null when in no list

    ListLink() = default;
    // A copy is a free element: list membership is never copied.
    ListLink(const ListLink&) {}
    ListLink& operator=(const ListLink&) { return *this; }
    virtual ~ListLink();

    // Takes the element out of its list and clears its links; nothing happens when it is free.
    virtual void Unlink();

    // The number of elements before this one.
    int GetIndex() const;
    // The element reached by following next links to the end (this one when it is last).
    ListLink* FindLast();
};

class LinkedList
{
public:
    ListLink* first = nullptr;
    ListLink* last = nullptr;

    LinkedList() = default;
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;
    // Deletes the elements still in the list.
    ~LinkedList() { Purge(); }

    // Every insertion first unlinks the element from whatever list it is in, this one included.
    void Append(ListLink* element);
    void Prepend(ListLink* element);
    // A null `before` appends.
    void InsertBefore(ListLink* element, ListLink* before);
    // A null `after` prepends.
    void InsertAfter(ListLink* element, ListLink* after);
    // The element must be in this list.
    void Remove(ListLink* element);
    // Frees every element without deleting it.
    void RemoveAll();
    // Deletes every element through its virtual destructor.
    void Purge();

    // Counting and indexing walk the links.
    int GetCount() const;
    // Null when the index is not below the count.
    ListLink* GetElement(int index) const;
};

} // namespace Vorn
