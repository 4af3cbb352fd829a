// The tween tags on a running engine: values reached, completions, the
// records kept for save data, blocks and layers that die under tweens.
#include "engine/EngineFixture.h"

#include "GRAPHICS/Stage.h"
#include "GRAPHICS/TweenRegistry.h"

#include <string>
#include <vector>

namespace orvanta::test {

namespace {

class TweenTags : public EngineTest {
protected:
  // Tweens first, then the engine, as the frame loop does.
  void Frames(int n) {
    for (int i = 0; i < n; ++i, ++m_frame) {
      uint32_t t = static_cast<uint32_t>(1 + m_frame * 16);
      UpdateAllTweens(t);
      engine->Update(t);
    }
  }
  std::shared_ptr<CLayerSet> Layer(const std::string& id) { return engine->Stage().Root()->GetLayer(id); }
  // Each recorded tag of id as "command key=value ...".
  std::vector<std::string> Records(const std::string& id) {
    std::vector<std::string> out;
    const auto& all = engine->Stage().LayerRecords().Get();
    auto it = all.find(id);
    if (it == all.end()) return out;
    for (const CScriptBlock& tag : it->second) {
      std::string line = tag.command;
      for (const auto& [k, v] : tag.parameters)
        if (k != "color" && k != "width" && k != "height") line += " " + k + "=" + v;
      out.push_back(line);
    }
    return out;
  }

private:
  int m_frame = 0;
};

const char kSquare[] = "[lyc id=a width=4 height=4 color=ff0000]\n";

} // namespace

// A finite tween is recorded as the property it ends with; an endless or
// deleting one as itself, which lytweendel then drops.
TEST_F(TweenTags, EndValuesAndRecords) {
  ASSERT_TRUE(Start(std::string(kSquare) +
                    "[lytween id=a param=left from=0 to=30 time=100]\n"
                    "[lytween id=a param=top from=5 to=9 time=100 yoyo=1]\n"
                    "[lytween id=a param=xscale from=50 to=150 time=100 loop=2 yoyo=1]\n"
                    "[lytween id=a param=alpha from=0 to=255 time=100 loop=-1]\n"
                    "[lytween id=a param=rotate from=0 to=90 time=100 yoyo=-1]\n"
                    "[lytween id=a param=size from=0 to=1 time=100]\n"
                    "[wait time=1000]\n[lytweendel id=a]\n[stop]\n"));
  Frames(1);
  const std::vector<std::string> props = {"lyc id=a", "lyprop id=a left=30", "lyprop id=a top=5",
                                          "lyprop id=a xscale=150"};
  std::vector<std::string> all = props;
  all.push_back("lytween from=0 id=a loop=-1 param=alpha time=100 to=255");
  all.push_back("lytween from=0 id=a param=rotate time=100 to=90 yoyo=-1");
  EXPECT_EQ(Records("a"), all);
  EXPECT_EQ(Layer("a")->GetXScale(), 32768);   // "from" at once: 50 %

  Frames(30);                                  // 480 ms: the finite ones are done
  auto a = Layer("a");
  EXPECT_EQ(a->GetLeft(), 30);
  EXPECT_EQ(a->GetTop(), 5);
  EXPECT_EQ(a->GetXScale(), 98304);            // 150 %
  EXPECT_EQ(CTweenRegistry::Instance().Size(), 2u);

  Frames(40);                                  // past the wait: lytweendel
  EXPECT_EQ(a->GetAlpha(), 255);
  // An endless yoyo ends at the "to" of the cycle it is in: at 1009 ms
  // the tenth, which runs back to 0.
  EXPECT_EQ(a->GetRotate(), 0);
  EXPECT_EQ(Records("a"), props);
  Frames(1);
  EXPECT_EQ(CTweenRegistry::Instance().Size(), 0u);
}

// loop wins over repeat, and yoyo counts only without either.
TEST_F(TweenTags, LoopRepeatAndYoyo) {
  ASSERT_TRUE(Start(std::string(kSquare) +
                    "[lytween id=a param=left from=0 to=160 time=160 loop=1 repeat=5 yoyo=1]\n"
                    "[lytween id=a param=top from=0 to=160 time=160 repeat=1 yoyo=1]\n[stop]\n"));
  Frames(17);                                  // 257 ms: 80 ms into the second cycle
  auto a = Layer("a");
  EXPECT_EQ(a->GetLeft(), 80);
  EXPECT_EQ(a->GetTop(), 80);
  Frames(5);                                   // 337 ms: both done
  EXPECT_EQ(a->GetLeft(), 160);
  EXPECT_EQ(a->GetTop(), 160);
  EXPECT_EQ(CTweenRegistry::Instance().Size(), 0u);
}

// A block on one id runs in order; lytweendel finishes what is left, in
// order, with completions.
TEST_F(TweenTags, BlockFinishedByLytweendel) {
  ASSERT_TRUE(Start(std::string(kSquare) +
                    "[tweenset]\n[tweenset]\n"
                    "[lytween id=a param=left from=0 to=10 time=100]\n"
                    "[lytween id=a param=top from=0 to=1000 time=1000 label=second]\n"
                    "[lytween id=a param=alpha from=255 to=100 time=1000]\n"
                    "[/tweenset]\n[/tweenset]\n[wait time=200]\n[lytweendel id=a]\n[stop]\n"
                    "*second\n[var name=t.second data=1]\n[stop]\n"));
  Frames(10);                                  // 145 ms: the second runs since 129
  auto a = Layer("a");
  EXPECT_EQ(a->GetLeft(), 10);
  EXPECT_EQ(a->GetTop(), 16);
  EXPECT_EQ(a->GetAlpha(), 255);
  EXPECT_EQ(CTweenRegistry::Instance().Size(), 1u);
  Frames(4);                                   // 209 ms: lytweendel
  EXPECT_EQ(a->GetTop(), 1000);
  EXPECT_EQ(a->GetAlpha(), 100);
  EXPECT_EQ(engine->Variables().GetInt("t.second"), 1);
  Frames(1);
  EXPECT_EQ(CTweenRegistry::Instance().Size(), 0u);
}

// A deleted layer stops its tweens without their completions, and no
// tween keeps it alive.
TEST_F(TweenTags, DeletedLayerStopsItsTweens) {
  ASSERT_TRUE(Start(std::string(kSquare) +
                    "[flip]\n[lytween id=a param=left from=0 to=5 time=100 label=done]\n"
                    "[lytween id=a param=top from=0 to=5 time=100 delete=1]\n"
                    "[wait time=20]\n[lydel id=a]\n[flip]\n[wait time=300]\n[var name=t.x data=1]\n[stop]\n"
                    "*done\n[var name=t.done data=1]\n[stop]\n"));
  Frames(1);
  std::weak_ptr<CLayerSet> a = Layer("a");
  ASSERT_FALSE(a.expired());
  Frames(3);                                   // lydel and flip
  EXPECT_TRUE(a.expired());
  Frames(30);
  EXPECT_EQ(engine->Variables().GetInt("t.x"), 1);
  EXPECT_EQ(engine->Variables().GetInt("t.done"), 0);
  EXPECT_EQ(CTweenRegistry::Instance().Size(), 0u);
}

// Completion actions: delete removes the layer as lydel does (records
// too); a label jumps.
TEST_F(TweenTags, DeleteAndHandlerCompletions) {
  ASSERT_TRUE(Start(std::string(kSquare) + "[lyc id=b width=4 height=4 color=ff0000]\n"
                    "[lytween id=a param=left from=0 to=5 time=50 delete=1 label=never]\n"
                    "[lytween id=b param=left from=0 to=5 time=100 label=done]\n[stop]\n"
                    "*never\n[var name=t.never data=1]\n[stop]\n"
                    "*done\n[var name=t.done data=1]\n[stop]\n"));
  Frames(6);                                   // 81 ms: a is done
  EXPECT_EQ(Layer("a"), nullptr);
  EXPECT_TRUE(Records("a").empty());
  EXPECT_EQ(engine->Variables().GetInt("t.done"), 0);
  Frames(3);                                   // 129 ms: b is done
  EXPECT_EQ(engine->Variables().GetInt("t.done"), 1);
  EXPECT_EQ(engine->Variables().GetInt("t.never"), 0);
}

} // namespace orvanta::test
