/*
 * Exercises the state a DataManager holds in memory for the screens: the stack of content indices,
 * the shown content, the queue of cover downloads, the player hook, the loading mask, nodes of the
 * main scene, playlists and album images. Fake nodes write down the calls they get, so a test
 * compares vectors. Much of it is about ownership: the download queue keeps its covers alive,
 * whereas nodes handed over through setters are not kept, and their lookups must answer null once
 * they are freed. Draining the autorelease pool is what brings that difference to light.
 */
#include <functional>

#include "SessionTestSupport.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "session/DataManager.h"

namespace {

// Stands in for a cover picture: records the starts of its download.
class FakeCover : public engine::Node {
public:
    // The result is autoreleased, so a caller that holds no reference loses it at the next drain.
    // m_starts is filled in after creation and has to be set before startDownLoad, which uses it
    // unchecked.
    static FakeCover* create(std::vector<std::string>* starts, const std::string& name) {
        auto* cover = engine::create<FakeCover>(&FakeCover::init);
        cover->m_starts = starts;
        cover->setName(name);
        return cover;
    }
    // The entry joins name and extra with a colon, so cover "a" started with an empty extra leaves
    // "a:".
    void startDownLoad(const std::string& extra) { m_starts->push_back(getName() + ":" + extra); }

private:
    std::vector<std::string>* m_starts = nullptr;  // owned by the test
};

// Stands in for the mini player: records its events.
class FakePlayer : public engine::Node {
public:
    // The flag becomes 1 or 0 so that a whole event fits in one vector of int.
    void addPlayerEvent(bool fromHost, int state, int value) {
        events.push_back({fromHost ? 1 : 0, state, value});
    }
    std::vector<std::vector<int>> events;
};

class DataManagerStateTest : public SessionFixture {
protected:
    // m_store is constructed along with the fixture object, before SetUp runs; only its Initialize
    // waits for the base set-up.
    void SetUp() override {
        SessionFixture::SetUp();
        m_store.Initialize();
    }

    // Pairs a new fake with the member function that starts it, which is all the queue needs to
    // launch a download later.
    CoverDownloadTask cover(const std::string& name) {
        return {FakeCover::create(&m_starts, name), &FakeCover::startDownLoad};
    }

    // Shows the stack from bottom to top, although the store only gives access to the top. It pops
    // everything, inserting each entry at the front: tops 3, 1, 0 become {0, 1, 3}. Then it pushes
    // them back in that order. Nothing is lost on the way, as the stack has no equal neighbours
    // that pushing would merge.
    std::vector<int> stack() {
        std::vector<int> entries;
        while (m_store.getSizeofStateStack() > 0) {
            entries.insert(entries.begin(), m_store.getTopOfStateStack());
            m_store.popStateStack();
        }
        for (int entry : entries) {
            m_store.pushStateStack(entry);
        }
        return entries;
    }

    DataManager m_store;
    std::vector<std::string> m_starts;
};

TEST_F(DataManagerStateTest, StackNeverHoldsTheSameIndexTwiceInARow) {
    m_store.pushStateStack(0);
    m_store.pushStateStack(0);
    EXPECT_EQ(stack(), (std::vector<int>{0}));
    // On top of 0 come 1 and 3; the second 3 equals the top and is dropped, while the last 1
    // differs from the top 3 and is kept.
    m_store.pushStateStack(1);
    m_store.pushStateStack(3);
    m_store.pushStateStack(3);
    m_store.pushStateStack(1);
    EXPECT_EQ(stack(), (std::vector<int>{0, 1, 3, 1})) << "an index may come back after another";
}

TEST_F(DataManagerStateTest, PopAnswersTheNewTop) {
    for (int index : {0, 1, 3}) {
        m_store.pushStateStack(index);
    }
    // From {0, 1, 3} the first pop removes 3 and answers 1, the second removes 1 and answers 0,
    // the third removes 0 and leaves nothing. The fourth finds the stack already empty and must
    // not bring the size below zero.
    EXPECT_EQ(m_store.popStateStack(), 1);
    EXPECT_EQ(m_store.getSizeofStateStack(), 2u);
    EXPECT_EQ(m_store.popStateStack(), 0);
    EXPECT_EQ(m_store.popStateStack(), CONTENT_NEW_ALBUM) << "an emptied stack answers the first content";
    EXPECT_EQ(m_store.popStateStack(), CONTENT_NEW_ALBUM);
    EXPECT_EQ(m_store.getSizeofStateStack(), 0u);
}

TEST_F(DataManagerStateTest, ContentLayerFromIndexKeepsTheNineContents) {
    // 8 is the last index that is accepted; 9 and -1 lie just outside the range and fall back to
    // the first content.
    EXPECT_EQ(ContentLayerFromIndex(8), CONTENT_SEARCH_SINGER_ALBUM);
    EXPECT_EQ(ContentLayerFromIndex(6), CONTENT_SEARCH);
    EXPECT_EQ(ContentLayerFromIndex(9), CONTENT_NEW_ALBUM);
    EXPECT_EQ(ContentLayerFromIndex(-1), CONTENT_NEW_ALBUM);
}

// A content layer that notes the now-shown index the session holds when it enters the stage.
class ContentProbe : public engine::Layer {
public:
    // Takes the index at the moment of entry. A store that switched the layer first and set the
    // index afterwards would leave the old index here. GetSingleton answers the fixture's m_store,
    // so the result needs no null check.
    void onEnter() override {
        engine::Layer::onEnter();
        seenOnEntry.push_back(DataManager::GetSingleton()->getNowContent());
    }
    std::vector<int> seenOnEntry;
};

TEST_F(DataManagerStateTest, ShowingAContentSetsItAsShownBeforeItsLayerEnters) {
    std::vector<engine::Layer*> layers;
    std::vector<ContentProbe*> probes;
    // The position in the vector is the content index, so showing a content enables the layer at
    // that position.
    for (int i = 0; i < CONTENT_LAYER_COUNT; ++i) {
        probes.push_back(engine::create<ContentProbe>(&ContentProbe::init));
        layers.push_back(probes.back());
    }
    auto content = engine::RefPtr<engine::LayerMultiplex>(engine::LayerMultiplex::create(layers));
    m_store.setMainContent(content.get());
    // The multiplex has to be on stage before the switch, otherwise the newly enabled layer would
    // not receive its onEnter.
    content->onEnter();
    m_store.showMainContent(CONTENT_RECOMMEND);
    EXPECT_EQ(m_store.getNowContent(), CONTENT_RECOMMEND);
    EXPECT_EQ(content->getEnabledLayer(), 3u);
    // A single entry also shows that the layer entered just once.
    EXPECT_EQ(probes[3]->seenOnEntry, std::vector<int>({CONTENT_RECOMMEND}));
    content->onExit();

    content = nullptr;  // without a main content the index is still set
    m_store.showMainContent(CONTENT_VIDEO);
    EXPECT_EQ(m_store.getNowContent(), CONTENT_VIDEO);
}

TEST_F(DataManagerStateTest, QueueKeepsOrderAndAFrontTaskJumpsIt) {
    m_store.addTaskToDownloadQueue(cover("a"));
    m_store.addTaskToDownloadQueue(cover("b"));
    m_store.addTaskFrontToDownloadQueue(cover("visible"));
    EXPECT_EQ(m_store.getDownloadQueueSize(), 3u);
    for (const char* expected : {"visible", "a", "b"}) {
        CoverDownloadTask task = m_store.downloadQueuePop();
        // Stops the test before the cover of an empty task would be dereferenced.
        ASSERT_TRUE(task);
        EXPECT_EQ(static_cast<engine::Node*>(task.cover())->getName(), expected);
    }
    EXPECT_FALSE(m_store.downloadQueuePop()) << "an empty queue pops an empty task";
}

TEST_F(DataManagerStateTest, ResumeStartsTheFrontCoverWithAnEmptyExtra) {
    m_store.pauseDownloadQueue();
    EXPECT_FALSE(m_store.getIsReady());
    m_store.addTaskToDownloadQueue(cover("a"));
    m_store.addTaskToDownloadQueue(cover("b"));
    // Adding only stores the tasks; a download begins when one is taken out of the queue.
    EXPECT_TRUE(m_starts.empty());

    m_store.resumeDownloadQueue();
    EXPECT_TRUE(m_store.getIsReady());
    EXPECT_EQ(m_starts, (std::vector<std::string>{"a:"}));
    // Two were queued and one was started, so a resume takes a single task out and leaves the rest
    // waiting.
    EXPECT_EQ(m_store.getDownloadQueueSize(), 1u);

    m_store.clearDownloadQueue();
    m_store.resumeDownloadQueue();
    EXPECT_EQ(m_starts.size(), 1u) << "resuming an empty queue starts nothing";
}

TEST_F(DataManagerStateTest, QueueKeepsItsCoversAliveAndCopiesOutAndBack) {
    m_store.addTaskToDownloadQueue(cover("a"));
    m_store.addTaskToDownloadQueue(cover("b"));
    engine::Director::getInstance()->reset();  // drains the pool: only the queue holds the covers

    DataManager::DownloadQueue saved;
    // The copy holds its own references, so clearing the store's queue doesn't free the covers.
    // The same is true the other way round: after setDownloadQueue the local copy can be cleared.
    // At each step at least one of the two queues keeps the covers alive.
    m_store.CopyDownloadQueue(saved);
    m_store.clearDownloadQueue();
    EXPECT_EQ(saved.size(), 2u);
    m_store.setDownloadQueue(saved);
    saved.clear();
    // Each resume starts one cover, hence two calls for two entries.
    m_store.resumeDownloadQueue();
    m_store.resumeDownloadQueue();
    EXPECT_EQ(m_starts, (std::vector<std::string>{"a:", "b:"}));
}

TEST_F(DataManagerStateTest, MusicLoadingReachesTheRegisteredPlayerOnly) {
    // adopt takes over the reference that comes with new, so the player is freed as soon as this
    // pointer lets go.
    engine::RefPtr<FakePlayer> player = engine::RefPtr<FakePlayer>::adopt(new FakePlayer());
    m_store.setMusicLoading();  // nothing registered: nothing happens

    m_store.setPlayerEventHandler({player.get(), &FakePlayer::addPlayerEvent});
    m_store.setMusicLoading();
    // The event reads as not from the host, state 3, value -1.
    EXPECT_EQ(player->events, (std::vector<std::vector<int>>{{0, 3, -1}}));

    m_store.setPlayerUIInfo(nullptr);  // the main scene lets the player go
    m_store.setMusicLoading();
    // The player object is still alive here, so the count stays at 1 because the handler was
    // dropped, not because the player is gone.
    EXPECT_EQ(player->events.size(), 1u);
}

TEST_F(DataManagerStateTest, LoadingMaskIsShownAndHiddenWhenSet) {
    EXPECT_FALSE(m_store.isVisibleMinPlayerLoadingMask());
    m_store.showMinPlayerLoadingMask(true);  // no mask: nothing happens

    engine::RefPtr<engine::Node> mask(engine::Node::create());
    // Starts hidden, so that the visibility checked below can only come from the store.
    mask->setVisible(false);
    m_store.setMinPlayerLoadingMask(mask.get());
    m_store.showMinPlayerLoadingMask(true);
    EXPECT_TRUE(mask->isVisible());
    EXPECT_TRUE(m_store.isVisibleMinPlayerLoadingMask());
    m_store.showMinPlayerLoadingMask(false);
    EXPECT_FALSE(m_store.isVisibleMinPlayerLoadingMask());
    m_store.setMinPlayerLoadingMask(nullptr);
}

// One long-lived node of the main scene: how the scene hands a new one to the store and how a
// screen looks it up.
struct StoredNodeCase {
    const char* name;
    std::function<engine::Node*(DataManager&)> storeNew;  // the node is autoreleased, held by nobody
    std::function<engine::Node*(const DataManager&)> lookUp;
};

TEST_F(DataManagerStateTest, NodeLookupsAnswerNullOnceTheNodeIsFreed) {
    // Each lambda returns its own node type and std::function converts it to engine::Node*, which
    // lets one loop compare all kinds. To cover a further setter, add a row whose storeNew keeps
    // no reference to the node.
    const StoredNodeCase cases[] = {
        {"main content",
         [](DataManager& store) {
             auto* node = engine::LayerMultiplex::create({});
             store.setMainContent(node);
             return node;
         },
         [](const DataManager& store) { return store.getMainContent(); }},
        {"mini player loading mask",
         [](DataManager& store) {
             auto* node = engine::Node::create();
             store.setMinPlayerLoadingMask(node);
             return node;
         },
         [](const DataManager& store) { return store.getMinPlayerLoadingMask(); }},
        {"sample box",
         [](DataManager& store) {
             auto* box = engine::create<CustomPopUpBox>(&CustomPopUpBox::init);
             store.setSampleBox(box);
             return box;
         },
         [](const DataManager& store) { return store.getSampleBox(); }},
        {"big sample box",
         [](DataManager& store) {
             auto* box = engine::create<CustomPopUpBox>(&CustomPopUpBox::init);
             store.setBigSampleBox(box);
             return box;
         },
         [](const DataManager& store) { return store.getBigSampleBox(); }},
        {"mini control button",
         [](DataManager& store) {
             auto* item = engine::MenuItem::create();
             store.setMinControlButton(item);
             return item;
         },
         [](const DataManager& store) { return store.getMinControlButton(); }},
        {"max control button",
         [](DataManager& store) {
             auto* item = engine::MenuItem::create();
             store.setMaxControlButton(item);
             return item;
         },
         [](const DataManager& store) { return store.getMaxControlButton(); }},
    };
    for (const auto& testCase : cases) {
        // This raw pointer dangles after the drain, so it may be compared before it but not used
        // afterwards.
        engine::Node* node = testCase.storeNew(m_store);
        EXPECT_EQ(testCase.lookUp(m_store), node) << testCase.name;
        // The pool holds the last reference. If a setter retained its node, the lookup after this
        // line would still answer it and the check would fail.
        engine::AutoreleasePool::current().drain();  // the store alone does not keep it
        EXPECT_EQ(testCase.lookUp(m_store), nullptr) << testCase.name;
    }
}

TEST_F(DataManagerStateTest, AFreedLoadingMaskOrPlayerIsNoLongerReached) {
    engine::RefPtr<engine::Node> mask(engine::Node::create());
    m_store.setMinPlayerLoadingMask(mask.get());
    auto player = engine::RefPtr<FakePlayer>::adopt(new FakePlayer());
    m_store.setPlayerEventHandler({player.get(), &FakePlayer::addPlayerEvent});
    // The two die at different moments: the adopted player goes with its reset, while the mask
    // came from create and is also held by the pool, so it lives until the drain.
    mask.reset();
    player.reset();
    engine::AutoreleasePool::current().drain();

    m_store.showMinPlayerLoadingMask(true);
    // Asking for the mask to be shown has no effect once it is freed, and the answer is the same
    // as with no mask set.
    EXPECT_FALSE(m_store.isVisibleMinPlayerLoadingMask());
    m_store.setMusicLoading();  // the player's handler calls nothing
}

TEST_F(DataManagerStateTest, PlaylistsInsertAndDeleteByPosition) {
    auto named = [](const char* name) {
        MultiPlayListData list;
        list.listName = name;
        return list;
    };
    m_store.addDataToMultiPlayList(named("a"));
    m_store.addDataToMultiPlayList(named("c"));
    // From a, c the insert at 1 gives a, b, c. Position 99 lies past the end, so d is appended.
    // Deleting 0 leaves b, c, d, and deleting 42 changes nothing.
    m_store.insertDataToMultiPlayList(1, named("b"));
    m_store.insertDataToMultiPlayList(99, named("d"));
    m_store.deleteMultiPlayerListByID(0);
    m_store.deleteMultiPlayerListByID(42);
    ASSERT_EQ(m_store.getSizeofMultiPlayList(), 3u);
    EXPECT_EQ(m_store.getMultiPlayListByIndex(0).listName, "b");
    EXPECT_EQ(m_store.getMultiPlayListByIndex(1).listName, "c");
    EXPECT_EQ(m_store.getMultiPlayListByIndex(2).listName, "d");
    // One past the end answers an entry with an empty name instead of reading outside the list.
    EXPECT_EQ(m_store.getMultiPlayListByIndex(3).listName, "");
}

TEST_F(DataManagerStateTest, AlbumImagesByKey) {
    m_store.addDataToAlbumImage("A1", "/covers/a1.png");
    // A second image under the same key replaces the first.
    m_store.addDataToAlbumImage("A1", "/covers/a1-big.png");
    EXPECT_TRUE(m_store.AlbumImageIsExist("A1"));
    EXPECT_EQ(m_store.getAlbumImageByKey("A1"), "/covers/a1-big.png");
    EXPECT_FALSE(m_store.AlbumImageIsExist("A2"));
    // A missing key answers an empty path, so AlbumImageIsExist is the way to tell whether there
    // is an entry.
    EXPECT_EQ(m_store.getAlbumImageByKey("A2"), "");
}

}  // namespace
