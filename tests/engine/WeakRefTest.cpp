/*
 * Follows weak references through the life of their objects: they read the object while a strong
 * reference remains and null from the start of its destruction. The objects are nodes with two
 * bases, so references typed as either base are covered as well. Ownership is driven by hand
 * through RefPtr and the autorelease pool to fix the moment when the last reference goes.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

namespace {

using engine::Node;
using engine::RefPtr;
using engine::WeakRef;

class Listener {
public:
    virtual ~Listener() = default;
    virtual void heard() {}
};

// A node whose engine base comes second, and which looks at a weak reference to itself while
// it is being destroyed.
class ListeningNode : public Listener, public Node {
public:
    // This body runs before the base destructors, so the engine part is still intact when the weak
    // reference is read. Nodes that are not being watched skip the read.
    ~ListeningNode() override {
        if (m_self) {
            *m_seenWhileDestroyed = m_self->get();
        }
    }
    void watchDestruction(const WeakRef<ListeningNode>* self, ListeningNode** seen) {
        m_self = self;
        m_seenWhileDestroyed = seen;
    }

private:
    const WeakRef<ListeningNode>* m_self = nullptr;  // owned by the test
    ListeningNode** m_seenWhileDestroyed = nullptr;  // owned by the test
};

// The returned pointer holds the sole reference and the pool has none, so resetting it destroys
// the node at once.
RefPtr<ListeningNode> newNode() {
    return RefPtr<ListeningNode>::adopt(new ListeningNode());
}

TEST(WeakRefTest, ReadsTheObjectUntilItsLastReferenceGoes) {
    RefPtr<ListeningNode> node = newNode();
    WeakRef<ListeningNode> weak = node;
    WeakRef<Node> asNode = node.get();
    // This base has no reference count of its own; the weak reference is made from the full node,
    // and get() must return the address of its Listener part.
    WeakRef<Listener> asListener = node.get();
    WeakRef<ListeningNode> copy = weak;
    WeakRef<ListeningNode> moved = std::move(copy);
    EXPECT_EQ(weak.get(), node.get());
    EXPECT_EQ(asNode.get(), static_cast<Node*>(node.get()));
    EXPECT_EQ(asListener.get(), static_cast<Listener*>(node.get()));
    EXPECT_EQ(moved.get(), node.get());
    EXPECT_EQ(node->referenceCount(), 1u) << "weak references keep nothing alive";

    RefPtr<ListeningNode> second = node;
    node.reset();
    EXPECT_TRUE(weak) << "one reference is left";
    second.reset();
    EXPECT_FALSE(weak);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(asNode.get(), nullptr);
    EXPECT_EQ(asListener.get(), nullptr);
    EXPECT_EQ(moved.get(), nullptr);
    // Copying an expired reference must give another expired one.
    WeakRef<ListeningNode> copyOfExpired = weak;
    EXPECT_EQ(copyOfExpired.get(), nullptr);
}

TEST(WeakRefTest, AnAutoreleasedObjectGoesWithThePoolUnlessRetained) {
    WeakRef<Node> unowned = Node::create();
    Node* kept = Node::create();
    WeakRef<Node> owned = kept;
    // Taken before the drain, which releases the pool's reference to both nodes; this one alone
    // survives.
    RefPtr<Node> owner = kept;
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(unowned.get(), nullptr);
    EXPECT_EQ(owned.get(), kept);
    RefPtr<Node> fromWeak = owned.get();  // how a caller keeps the object beyond this call
    owner.reset();
    EXPECT_EQ(owned.get(), kept);
    fromWeak.reset();
    EXPECT_EQ(owned.get(), nullptr);
}

TEST(WeakRefTest, ResetAndReassignmentPointElsewhere) {
    RefPtr<ListeningNode> first = newNode();
    RefPtr<ListeningNode> second = newNode();
    WeakRef<ListeningNode> weak = first;
    weak = second;
    EXPECT_EQ(weak.get(), second.get());
    second.reset();
    EXPECT_EQ(weak.get(), nullptr);
    // A reference that has expired can be pointed at a living object again.
    weak = first;
    weak.reset();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(WeakRef<Node>(nullptr).get(), nullptr);
}

TEST(WeakRefTest, ReadsNullWhileTheObjectsDestructorsRun) {
    RefPtr<ListeningNode> node = newNode();
    WeakRef<ListeningNode> weak = node;
    // Starts non-null, so the null found at the end proves that the destructor ran and read the
    // weak reference.
    ListeningNode* seen = node.get();
    node->watchDestruction(&weak, &seen);
    node.reset();
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
