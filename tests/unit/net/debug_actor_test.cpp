// The debug server's commands on a running engine: one variable, the
// trace, the dump, Lua by POST, and the refusal of requests that do not
// come from a local page.
#include "engine/EngineFixture.h"
#include "net/DebugActor.h"

using namespace orvanta;
using orvanta::test::EngineTest;

namespace {

constexpr uint16_t kPort = 40123;

class DebugActorTest : public EngineTest {
protected:
  // The answers of the actor to one connection's bytes: each a status
  // line and body; "closed" when the connection ends.
  std::vector<std::string> Ask(const std::string& bytes) {
    CDebugActor actor(-1, "127.0.0.1", engine->DebugServices(), kPort);
    std::string copy = bytes;
    bool closed = actor.OnData(copy.c_str(), copy.size());
    std::vector<std::string> out;
    for (const std::string& response : actor.SendQueue()) {
      std::size_t body = response.find("\r\n\r\n");
      out.push_back(response.substr(0, response.find("\r\n")) + "|" + response.substr(body + 4));
    }
    if (closed || actor.Closing()) out.push_back("closed");
    return out;
  }
  static std::string Get(const std::string& path, const std::string& headers = "Host: 127.0.0.1\r\n") {
    return "GET " + path + " HTTP/1.1\r\n" + headers + "\r\n";
  }
  static std::string Post(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  }
};

} // namespace

TEST_F(DebugActorTest, Variables) {
  ASSERT_TRUE(Start("[stop]\n"));
  Run(1);
  // Upper-case names sort before the engine's own.
  COrvantaVariables& v = engine->Variables();
  v.SetString("B", "x\\y");
  v.SetInt("A", 1);
  v.SetString("AB", "2");
  v.SetString("Q", "say \"hi\"");
  v.SetString("N", "line1\nline2\\");
  // Names are not percent-decoded.
  EXPECT_EQ(Ask(Get("/var/A") + Get("/var/missing") + Get("/var/N") + Get("/var") + Get("/var/A%42")),
            (std::vector<std::string>{"HTTP/1.1 200|1", "HTTP/1.1 200|undefined",
                                      "HTTP/1.1 200|line1\nline2\\", "HTTP/1.1 200|",
                                      "HTTP/1.1 200|undefined"}));
  // The dump: names in byte order, backslashes doubled, line feeds as \n,
  // quotes as they are.
  std::map<std::string, std::string> all;
  engine->Variables().CopyAllAsText(all);
  std::string dump = CDebugActor::Dump(all);
  EXPECT_EQ(dump.rfind("{\n\t\"A\": \"1\",\n\t\"AB\": \"2\",\n\t\"B\": \"x\\\\y\",\n"
                       "\t\"N\": \"line1\\nline2\\\\\",\n\t\"Q\": \"say \"hi\"\"", 0), 0u)
      << dump;
  EXPECT_EQ(Ask(Get("/")), (std::vector<std::string>{"HTTP/1.1 200|" + dump}));
  EXPECT_EQ(Ask(Get("/anything/else")), (std::vector<std::string>{"HTTP/1.1 200|" + dump}));
  EXPECT_EQ(CDebugActor::Dump({}), "{\n}\n");
  EXPECT_EQ(CDebugActor::Dump({{"k", "v"}}), "{\n\t\"k\": \"v\"\n}\n");
}

// A local variable hides the global one of the same name.
TEST_F(DebugActorTest, VariableAsTheScriptSeesIt) {
  ASSERT_TRUE(Start("[var name=v data=global]\n[stop]\n"));
  Run(1);
  engine->Variables().PushLocalScope();
  engine->Variables().GetLocalScope()->SetString("v", "local");
  EXPECT_EQ(Ask(Get("/var/v")), std::vector<std::string>{"HTTP/1.1 200|local"});
}

// The caret, then the calls from the oldest on.
TEST_F(DebugActorTest, TraceWithCalls) {
  Write("sub.iet", "\n[call file=subsub.iet]\n[return]\n");
  Write("subsub.iet", "\n\n\n[stop]\n[return]\n");
  ASSERT_TRUE(Start("[var name=a data=1]\n[call file=sub.iet]\n[stop]\n"));
  Run(1);
  std::vector<std::string> answer = Ask(Get("/trace"));
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0], "HTTP/1.1 200|subsub.iet(5): \nmain.iet(3): \nsub.iet(3): \n");
}

TEST_F(DebugActorTest, LuaByPost) {
  ASSERT_TRUE(Start("[stop]\n"));
  Run(1);
  EXPECT_EQ(Ask(Post("/lua/setit", "function setit(e) e:tag({'var', name='x', data='7'}) end")),
            std::vector<std::string>{"HTTP/1.1 200|"});
  EXPECT_EQ(engine->Variables().GetString("x"), "7");
  // No chunk: the function alone runs again.
  engine->Variables().SetString("x", "0");
  EXPECT_EQ(Ask(Post("/lua/setit", "")), std::vector<std::string>{"HTTP/1.1 200|"});
  EXPECT_EQ(engine->Variables().GetString("x"), "7");
  // Errors of the chunk or the call are the answer; no name runs nothing.
  std::vector<std::string> bad = Ask(Post("/lua/setit", "this is not lua") + Post("/lua/missing", "") +
                                     Post("/lua", "x_ran = 1") + Post("/other/setit", ""));
  ASSERT_EQ(bad.size(), 4u);
  EXPECT_NE(bad[0], "HTTP/1.1 200|");
  EXPECT_NE(bad[1], "HTTP/1.1 200|");
  EXPECT_EQ(bad[1], "HTTP/1.1 200|" + engine->Lua().LastError());
  EXPECT_EQ(bad[2], "HTTP/1.1 200|");
  EXPECT_EQ(bad[3], "HTTP/1.1 200|");
  EXPECT_FALSE(engine->Lua().RunChunk("assert(x_ran == nil)"));
}

// Only requests from this machine's pages: a missing or foreign Host, or
// an Origin other than this server's, is refused before anything runs.
TEST_F(DebugActorTest, HostAndOrigin) {
  ASSERT_TRUE(Start("[stop]\n"));
  Run(1);
  const std::string port = std::to_string(kPort);
  const std::vector<std::string> allowed = {
      "Host: 127.0.0.1\r\n", "Host: 127.0.0.1:" + port + "\r\n", "Host: localhost\r\n",
      "Host: LocalHost:80\r\n", "Host: [::1]\r\n", "Host: [::1]:" + port + "\r\n",
      "Host: localhost\r\nOrigin: http://127.0.0.1:" + port + "\r\n",
      "Host: localhost\r\nOrigin: http://localhost:" + port + "\r\n",
  };
  for (const std::string& h : allowed) EXPECT_EQ(Ask(Get("/var/a", h)).size(), 1u) << h;
  const std::vector<std::string> refused = {
      "",
      "Host: \r\n",
      "Host: example.com\r\n",
      "Host: 127.0.0.2\r\n",
      "Host: localhost.example.com\r\n",
      "Host: 127.0.0.1:\r\n",
      "Host: 127.0.0.1:80x\r\n",
      "Host: 127.0.0.1\r\nOrigin: http://evil.example\r\n",
      "Host: 127.0.0.1\r\nOrigin: http://127.0.0.1:1\r\n",
      "Host: 127.0.0.1\r\nOrigin: http://127.0.0.1\r\n",
      "Host: 127.0.0.1\r\nOrigin: null\r\n",
      "Host: 127.0.0.1\r\nOrigin: https://127.0.0.1:" + port + "\r\n",
  };
  for (const std::string& h : refused) {
    // The request after the refused one is not read either.
    EXPECT_EQ(Ask(Get("/var/a", h) + Get("/var/a")), (std::vector<std::string>{"HTTP/1.1 403|", "closed"})) << h;
  }
  std::string post = "POST /lua/f HTTP/1.1\r\nHost: evil\r\nContent-Length: 30\r\n\r\nfunction f() ran = true end\r\n";
  EXPECT_EQ(Ask(post), (std::vector<std::string>{"HTTP/1.1 403|", "closed"}));
  EXPECT_FALSE(engine->Lua().RunChunk("assert(f == nil and ran == nil)"));
}
