// The expression evaluator. The compiler reads the text with the
// tokeniser's rules into a CExpression; the runner resolves each level's
// operands in text order (creating missing variables), then applies the
// reductions that six left-to-right sweeps, one per precedence level,
// would make.
#include "script/Expression.h"

#include "script/Compute.h"
#include "util/StringUtil.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>

namespace orvanta {

namespace {

// Nesting deeper than this fails the expression instead of the stack.
constexpr int kMaxDepth = 256;

enum Op : unsigned char {
  OP_NONE, // an operand
  OP_MUL, OP_DIV, OP_MOD, OP_ADD, OP_SUB,
  OP_LT, OP_GT, OP_LE, OP_GE, OP_EQ, OP_NE, OP_AND, OP_OR
};
constexpr int kPass[] = {0, 1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 6};

// An operator, or an operand standing for slot k of its level.
struct Token {
  Op op;
  uint32_t slot;
};

// Operator at p and its length; OP_NONE if none. Two-byte ones first.
Op MatchOperator(const char* p, const char* end, int& len) {
  len = 2;
  if (end - p >= 2) {
    switch (p[0] << 8 | p[1]) {
    case '<' << 8 | '=': return OP_LE;
    case '>' << 8 | '=': return OP_GE;
    case '=' << 8 | '=': return OP_EQ;
    case '!' << 8 | '=': return OP_NE;
    case '&' << 8 | '&': return OP_AND;
    case '|' << 8 | '|': return OP_OR;
    }
  }
  len = 1;
  switch (*p) {
  case '*': return OP_MUL;
  case '/': return OP_DIV;
  case '%': return OP_MOD;
  case '+': return OP_ADD;
  case '-': return OP_SUB;
  case '<': return OP_LT;
  case '>': return OP_GT;
  }
  return OP_NONE;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Integer arithmetic wraps as 32-bit two's complement.
int32_t Wrap(uint32_t u) { return static_cast<int32_t>(u); }
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// Operand kinds of the code.
enum Kind : uint32_t { K_INT, K_TEXT, K_VAR, K_GROUP, K_NAME };

// Words holding n bytes.
uint32_t Words(std::size_t n) { return static_cast<uint32_t>((n + 3) / 4); }

void AppendBytes(std::vector<uint32_t>& v, const char* p, std::size_t n) {
  if (n == 0) return;
  if (n <= 4) { // a short name without a call to memcpy
    char bytes[4] = {};
    for (std::size_t i = 0; i < n; ++i) bytes[i] = p[i];
    uint32_t w;
    std::memcpy(&w, bytes, 4);
    v.push_back(w);
    return;
  }
  std::size_t at = v.size();
  v.resize(at + Words(n));
  std::memcpy(v.data() + at, p, n);
}

std::string_view Bytes(const uint32_t* w, uint32_t n) {
  return std::string_view(reinterpret_cast<const char*>(w), n);
}

// The one copy of each quote set ever compiled with; never freed.
const std::bitset<256>* InternQuotes(const std::bitset<256>& quotes) {
  thread_local const std::bitset<256>* last = nullptr; // the usual answer
  if (last && *last == quotes) return last;
  static std::mutex lock;
  static std::vector<std::unique_ptr<std::bitset<256>>> sets;
  std::lock_guard<std::mutex> guard(lock);
  for (const auto& s : sets)
    if (*s == quotes) return last = s.get();
  sets.push_back(std::make_unique<std::bitset<256>>(quotes));
  return last = sets.back().get();
}

// The compiler's buffers, innermost level's at the back; kept between
// compilations so that they do not allocate.
struct CompileScratch {
  std::vector<Token> tokens;
  std::vector<uint32_t> steps;      // operands of the levels being read
  std::vector<uint32_t> parts;      // parts of the names being read
  std::vector<uint32_t> reductions; // of the level being finished
  std::vector<uint32_t> code;       // the levels read so far
};

thread_local CompileScratch t_compile;

} // namespace

class CExpression::CCompiler {
public:
  CCompiler(const std::bitset<256>& quotes, ScriptCharset cs)
      : m_quotes(quotes), m_charset(cs), m_s(t_compile) {
    m_s.code.assign(1, 0);
  }
  ~CCompiler() {
    m_s.tokens.clear();
    m_s.steps.clear();
    m_s.parts.clear();
    m_s.reductions.clear();
  }

  // Compiles one level from p up to its ')' (consumed) or end into the
  // code; its offset. failed tells whether the scan stopped at an error,
  // leaving p there. Without read the level fails at once.
  uint32_t CompileLevel(const char*& p, const char* end, int depth, bool read, bool& failed);
  std::vector<uint32_t>& Code() { return m_s.code; }

private:
  // Where the level being read starts in the scratch, and its operands.
  struct Frame {
    std::size_t tb, sb;
    uint32_t count = 0;
  };

  bool IsQuote(unsigned char c) const { return m_quotes.test(c); }
  // Reads the tokens of a level into tokens, its operands into steps; as
  // CompileLevel.
  bool Tokenize(const char*& p, const char* end, int depth, Frame& f);
  // True and the reductions in m_s.reductions when the tokens from tb are
  // well formed; consumes them.
  bool Finish(std::size_t tb);
  // Compiles the group after a '(' into a new level, moves p past its ')'
  // and returns the level's offset.
  uint32_t Group(const char*& p, const char* end, int depth);
  // Moves p past the ')' closing the current level, or to end.
  void SkipGroup(const char*& p, const char* end) const;
  // Moves p past a text literal whose opening quote was at p[-1]; true and
  // the literal's bytes in text when the closing quote was found.
  bool ReadLiteral(const char*& p, const char* end, std::string* text) const;
  bool Number(const char*& p, const char* end, Frame& f);
  // Appends an operand's head word; its slot.
  uint32_t AddStep(Frame& f, Kind kind, std::size_t n) {
    m_s.steps.push_back(kind | static_cast<uint32_t>(n) << 3);
    return f.count++;
  }
  uint32_t AddGroup(Frame& f, uint32_t level) {
    uint32_t slot = AddStep(f, K_GROUP, 0);
    m_s.steps.push_back(level);
    return slot;
  }
  bool OperandAllowed(const Frame& f) const {
    return m_s.tokens.size() == f.tb || m_s.tokens.back().op != OP_NONE;
  }

  const std::bitset<256>& m_quotes;
  ScriptCharset m_charset;
  CompileScratch& m_s;
};

bool CExpression::CCompiler::ReadLiteral(const char*& p, const char* end,
                                         std::string* text) const {
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsQuote(c)) {
      ++p;
      return true;
    }
    if (c == '\\' && !IsLeadByte(c, m_charset)) {
      if (++p == end) break;
    }
    std::size_t n = CharLength(p, end, m_charset);
    if (text) text->append(p, n);
    p += n;
  }
  return false;
}

void CExpression::CCompiler::SkipGroup(const char*& p, const char* end) const {
  int depth = 0;
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsQuote(c)) {
      ++p;
      ReadLiteral(p, end, nullptr);
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      ++p;
      if (depth-- == 0) return;
      continue;
    }
    p += CharLength(p, end, m_charset);
  }
}

uint32_t CExpression::CCompiler::CompileLevel(const char*& p, const char* end, int depth,
                                              bool read, bool& failed) {
  Frame f{m_s.tokens.size(), m_s.steps.size()};
  failed = !read || Tokenize(p, end, depth, f);
  bool valid = !failed && Finish(f.tb);
  std::vector<uint32_t>& code = m_s.code;
  uint32_t offset = static_cast<uint32_t>(code.size());
  uint32_t reductions = valid ? static_cast<uint32_t>(m_s.reductions.size() / 3) : 0;
  code.push_back(f.count);
  code.push_back(reductions << 1 | valid);
  code.insert(code.end(), m_s.steps.begin() + static_cast<std::ptrdiff_t>(f.sb), m_s.steps.end());
  if (valid) code.insert(code.end(), m_s.reductions.begin(), m_s.reductions.end());
  m_s.reductions.clear();
  m_s.steps.resize(f.sb);
  m_s.tokens.resize(f.tb);
  return offset;
}

uint32_t CExpression::CCompiler::Group(const char*& p, const char* end, int depth) {
  bool failed;
  uint32_t offset = CompileLevel(p, end, depth + 1, depth < kMaxDepth, failed);
  if (failed) SkipGroup(p, end);
  return offset;
}

bool CExpression::CCompiler::Number(const char*& p, const char* end, Frame& f) {
  uint32_t base = 10;
  if (*p == '0' && end - p >= 2 && (p[1] | 0x20) == 'x') {
    base = 16;
    p += 2;
  }
  uint32_t v = 0; // saturates at INT32_MAX
  for (int d; p < end && (d = HexDigit(*p)) >= 0 &&
              static_cast<uint32_t>(d) < base; ++p) {
    uint64_t next = uint64_t{v} * base + static_cast<uint32_t>(d);
    v = next > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(next);
  }
  int32_t value = static_cast<int32_t>(v);
  std::vector<Token>& tokens = m_s.tokens;
  std::size_t n = tokens.size() - f.tb;
  if (n > 0) {
    if (tokens.back().op == OP_NONE) return true;
    // An operator that opens the list or follows another is a sign.
    if (n == 1 || tokens[tokens.size() - 2].op != OP_NONE) {
      if (tokens.back().op == OP_SUB)
        value = -value;
      else if (tokens.back().op != OP_ADD)
        return true;
      tokens.pop_back();
    }
  }
  uint32_t slot = AddStep(f, K_INT, 0);
  m_s.steps.push_back(static_cast<uint32_t>(value));
  tokens.push_back({OP_NONE, slot});
  return false;
}

bool CExpression::CCompiler::Tokenize(const char*& p, const char* end, int depth, Frame& f) {
  std::vector<Token>& tokens = m_s.tokens;
  std::vector<uint32_t>& parts = m_s.parts;
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    int len;
    if (IsBlank(c)) {
      ++p;
    } else if (c >= '0' && c <= '9') {
      if (Number(p, end, f)) return true;
    } else if (IsQuote(c)) {
      ++p;
      const char* from = p;
      bool plain = true; // the literal's bytes are the text's
      // Bytes past 0x7f may start characters whose later bytes look like
      // a quote or a backslash: those literals take the slow path.
      while (p < end && static_cast<unsigned char>(*p) < 0x80 &&
             !IsQuote(static_cast<unsigned char>(*p)) && *p != '\\')
        ++p;
      if (p < end && !IsQuote(static_cast<unsigned char>(*p))) {
        plain = false;
        p = from;
      }
      std::string text;
      bool closed;
      if (plain) {
        closed = p < end;
        if (closed) ++p;
      } else {
        closed = ReadLiteral(p, end, &text);
      }
      if (closed) { // an unterminated literal is dropped
        if (!OperandAllowed(f)) return true;
        std::string_view bytes = plain ? std::string_view(from, p - 1 - from) : text;
        uint32_t slot = AddStep(f, K_TEXT, bytes.size());
        AppendBytes(m_s.steps, bytes.data(), bytes.size());
        tokens.push_back({OP_NONE, slot});
      }
    } else if (Op op = MatchOperator(p, end, len)) {
      tokens.push_back({op, 0});
      p += len;
    } else if (c == '(') {
      if (!OperandAllowed(f)) return true;
      ++p;
      uint32_t group = Group(p, end, depth);
      tokens.push_back({OP_NONE, AddGroup(f, group)});
    } else if (c == ')') {
      ++p;
      return false;
    } else {
      // A variable name; "(...)" inside it inserts the text of its value.
      // Its text pieces are runs of the source.
      const char* from = p;
      std::size_t pb = parts.size(); // parts of a computed name from pb
      uint32_t count = 0;
      while (p < end) {
        c = static_cast<unsigned char>(*p);
        if (IsBlank(c) || c == ')' || MatchOperator(p, end, len)) break;
        if (IsQuote(c)) {
          // The groups read so far are still evaluated.
          for (std::size_t i = pb; i < parts.size();) {
            uint32_t w = parts[i];
            if (w & 1) {
              AddGroup(f, w >> 1);
              ++i;
            } else {
              i += 1 + Words(w >> 1);
            }
          }
          parts.resize(pb);
          return true;
        }
        if (c == '(') {
          if (p > from) {
            parts.push_back(static_cast<uint32_t>(p - from) << 1);
            AppendBytes(parts, from, static_cast<std::size_t>(p - from));
            ++count;
          }
          ++p;
          parts.push_back(Group(p, end, depth) << 1 | 1);
          ++count;
          from = p;
          continue;
        }
        p += CharLength(p, end, m_charset);
      }
      uint32_t slot;
      std::size_t n = static_cast<std::size_t>(p - from);
      if (count == 0) {
        slot = AddStep(f, K_VAR, n);
        AppendBytes(m_s.steps, from, n);
      } else {
        if (n > 0) {
          parts.push_back(static_cast<uint32_t>(n) << 1);
          AppendBytes(parts, from, n);
          ++count;
        }
        slot = AddStep(f, K_NAME, count);
        m_s.steps.insert(m_s.steps.end(), parts.begin() + static_cast<std::ptrdiff_t>(pb),
                         parts.end());
        parts.resize(pb);
      }
      if (!OperandAllowed(f)) return true;
      tokens.push_back({OP_NONE, slot});
    }
  }
  return false;
}

bool CExpression::CCompiler::Finish(std::size_t tb) {
  // Only operand (operator operand)* reduces: then every sweep finds an
  // operand on both sides of each of its operators.
  std::vector<Token>& tokens = m_s.tokens;
  std::size_t n = tokens.size() - tb;
  if (n % 2 == 0) return false;
  if (n == 1) return tokens[tb].op == OP_NONE;
  if (n == 3 && tokens[tb].op == OP_NONE && tokens[tb + 1].op != OP_NONE &&
      tokens[tb + 2].op == OP_NONE) { // the usual "a op b"
    m_s.reductions.insert(m_s.reductions.end(),
                          {tokens[tb + 1].op, tokens[tb].slot, tokens[tb + 2].slot});
    return true;
  }
  unsigned passes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Op op = tokens[tb + i].op;
    if ((op == OP_NONE) != (i % 2 == 0)) return false;
    passes |= 1u << kPass[op];
  }
  for (int pass = 1; pass <= 6; ++pass) {
    if (!(passes & 1u << pass)) continue;
    std::size_t w = tb;
    for (std::size_t r = tb; r < tokens.size(); ++r) {
      Token t = tokens[r];
      if (t.op == OP_NONE || kPass[t.op] != pass) {
        tokens[w++] = t;
        continue;
      }
      m_s.reductions.insert(m_s.reductions.end(), {t.op, tokens[w - 1].slot, tokens[r + 1].slot});
      ++r;
    }
    tokens.resize(w);
  }
  return true;
}

namespace {

// Bytes of the names the short path takes: ASCII letters, digits, '_', '.'.
struct NameBytes {
  bool has[256] = {};
  constexpr NameBytes() {
    for (int c = 0; c < 256; ++c)
      has[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.';
  }
};
constexpr NameBytes kNameBytes;

} // namespace

// The shapes "a" and "a op b" where a and b are names or numbers, with
// blanks around the pieces. A name here is made of kNameBytes, not led by
// a digit, free of quotes; a number is up to nine decimal digits.
std::size_t CExpression::CompileSimple(std::string_view text, const std::bitset<256>& quotes,
                                       uint32_t* code) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  std::size_t w = 3; // the root level at 1: count, reductions << 1 | valid
  // Skips blanks, then writes the operand at p; false if there is none.
  auto operand = [&] {
    while (p < end && IsBlank(static_cast<char>(*p))) ++p;
    const unsigned char* from = p;
    while (p < end && kNameBytes.has[*p]) ++p;
    auto n = static_cast<uint32_t>(p - from);
    if (n == 0 || w + 1 + Words(n) > kSmall) return false;
    if (*from >= '0' && *from <= '9') { // a number: digits alone
      uint32_t v = 0;
      for (const unsigned char* d = from; d < p; ++d) {
        if (*d > '9' || *d < '0' || n > 9) return false;
        v = v * 10 + (*d - '0');
      }
      code[w++] = K_INT;
      code[w++] = v;
      return true;
    }
    code[w] = K_VAR | n << 3;
    for (uint32_t k = 0; k < Words(n); ++k) {
      uint32_t word = 0; // little-endian bytes, as memcpy lays them
      for (uint32_t b = 0; b < 4 && 4 * k + b < n; ++b) {
        if (quotes.test(from[4 * k + b])) return false;
        word |= uint32_t{from[4 * k + b]} << 8 * b;
      }
      code[w + 1 + k] = word;
    }
    w += 1 + Words(n);
    return true;
  };
  if (!operand()) return 0;
  while (p < end && IsBlank(static_cast<char>(*p))) ++p;
  code[0] = 1;
  if (p == end) {
    code[1] = 1;
    code[2] = 1; // no reductions, valid
    return w;
  }
  int len;
  Op op = MatchOperator(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end), len);
  if (op == OP_NONE || quotes.test(*p)) return 0;
  p += len;
  if (!operand()) return 0;
  while (p < end && IsBlank(static_cast<char>(*p))) ++p;
  if (p != end || w + 3 > kSmall) return 0;
  code[1] = 2;
  code[2] = 1 << 1 | 1;
  code[w++] = op;
  code[w++] = 0;
  code[w++] = 1;
  return w;
}

void CExpression::Compile(std::string_view text, const std::bitset<256>& quotes,
                          ScriptCharset cs) {
  if (!m_quotes || *m_quotes != quotes) m_quotes = InternQuotes(quotes);
  m_charset = cs;
  // The short path may leave words of its own when it gives up: the
  // general reader writes them all again.
  if (std::size_t n = CompileSimple(text, quotes, Code())) {
    m_size = static_cast<uint32_t>(n);
    return;
  }
  CompileGeneral(text, quotes, cs);
}

void CExpression::CompileGeneral(std::string_view text, const std::bitset<256>& quotes,
                                 ScriptCharset cs) {
  if (!m_quotes || *m_quotes != quotes) m_quotes = InternQuotes(quotes);
  m_charset = cs;
  CCompiler compiler(quotes, cs);
  const char* p = text.data();
  bool failed;
  uint32_t root = compiler.CompileLevel(p, p + text.size(), 0, true, failed);
  std::vector<uint32_t>& code = compiler.Code();
  code[0] = root;
  uint32_t size = static_cast<uint32_t>(code.size());
  if (size > (m_heap ? m_capacity : kSmall)) {
    m_heap = std::make_unique_for_overwrite<uint32_t[]>(size);
    m_capacity = size;
  }
  std::memcpy(Code(), code.data(), size * sizeof(uint32_t));
  m_size = size;
}

bool CExpression::operator==(const CExpression& o) const {
  return m_quotes == o.m_quotes && m_charset == o.m_charset && m_size == o.m_size &&
         std::memcmp(Code(), o.Code(), m_size * sizeof(uint32_t)) == 0;
}

bool CExpression::Fits(const CCompute& store) const {
  return m_quotes && *m_quotes == store.Quotes() && m_charset == store.GetCharset();
}

namespace {

// An operand while its level is evaluated: a variable's value, a value
// made by the evaluation, or nothing after a failure.
struct Slot {
  const CVariant* ref = nullptr;
  bool made = false; // the value is temp
  CVariant temp;

  const CVariant* Value() const { return made ? &temp : ref; }
  void Set(const CVariant* v) {
    ref = v;
    made = false;
  }
  void Set(int32_t v) {
    temp.SetInt(v);
    made = true;
  }
  void Set(std::string s) {
    temp.SetString(std::move(s));
    made = true;
  }
  void Set(std::string_view s) {
    temp.AssignString(s);
    made = true;
  }
};

// The slots of the levels being evaluated, innermost on top, and the
// names being computed, innermost at the end; kept between evaluations so
// that their texts keep their buffers.
struct Scratch {
  std::vector<Slot> slots;
  std::size_t top = 0;
  std::string names;
  bool large = false; // a slot may hold a text worth freeing
};

// Texts up to this size keep their buffers in the scratch.
constexpr std::size_t kKeptText = 1024;

thread_local Scratch t_scratch;

} // namespace

class CExpression::CRunner {
public:
  CRunner(const uint32_t* code, CCompute& store)
      : m_code(code), m_store(store), m_scratch(t_scratch), m_slots(m_scratch.slots),
        m_base(m_scratch.top) {}
  ~CRunner() {
    m_scratch.top = m_base;
    if (m_base == 0 && m_scratch.large) {
      for (Slot& slot : m_slots) {
        CVariant empty; // takes the buffer away with it
        std::swap(slot.temp, empty);
      }
      std::string().swap(m_scratch.names);
      m_scratch.large = false;
    }
  }

  // Evaluates the whole text; its value, or null when it fails.
  const CVariant* Run() {
    std::size_t dst = Push(1);
    return RunLevel(m_code[0], dst) ? m_slots[dst].Value() : nullptr;
  }

private:
  // Index of the first of n new slots at the top.
  std::size_t Push(std::size_t n) {
    std::size_t first = m_scratch.top;
    m_scratch.top += n;
    if (m_slots.size() < m_scratch.top) m_slots.resize(m_scratch.top);
    return first;
  }
  // Evaluates the level at offset into slot dst; false when it fails.
  bool RunLevel(uint32_t offset, std::size_t dst);
  // The variable's value, creating it as 0 when missing.
  const CVariant* Lookup(std::string_view name);
  // Slot l = l op r; false on a division by zero.
  bool Apply(uint32_t op, Slot& l, const Slot& r);

  const uint32_t* m_code;
  CCompute& m_store;
  Scratch& m_scratch;
  std::vector<Slot>& m_slots;
  std::size_t m_base;
};

const CVariant* CExpression::CRunner::Lookup(std::string_view name) {
  if (const CVariant* v = m_store.FindName(name)) return v;
  m_store.SetInt(std::string(name), 0);
  return m_store.FindName(name);
}

bool CExpression::CRunner::RunLevel(uint32_t offset, std::size_t dst) {
  const uint32_t* c = m_code + offset;
  uint32_t steps = c[0], reductions = c[1] >> 1;
  bool ok = c[1] & 1;
  c += 2;
  std::size_t top = m_scratch.top;
  std::size_t base = Push(steps);
  // Slots are reached by index: inner levels may move them.
  for (std::size_t slot = base; slot < base + steps; ++slot) {
    uint32_t head = *c++;
    uint32_t n = head >> 3;
    switch (head & 7) {
    case K_INT: m_slots[slot].Set(static_cast<int32_t>(*c++)); break;
    case K_TEXT:
      m_slots[slot].Set(Bytes(c, n));
      if (n > kKeptText) m_scratch.large = true;
      c += Words(n);
      break;
    case K_VAR:
      m_slots[slot].Set(Lookup(Bytes(c, n)));
      c += Words(n);
      break;
    case K_GROUP: RunLevel(*c++, slot); break;
    default: { // K_NAME
      std::string& names = m_scratch.names;
      std::size_t from = names.size();
      bool bad = false;
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t w = *c++;
        if (!(w & 1)) {
          names.append(Bytes(c, w >> 1));
          c += Words(w >> 1);
        } else if (RunLevel(w >> 1, slot)) {
          names += m_slots[slot].Value()->GetString();
        } else {
          bad = true;
        }
      }
      if (names.size() > kKeptText) m_scratch.large = true;
      m_slots[slot].Set(bad ? nullptr : Lookup(std::string_view(names).substr(from)));
      names.resize(from);
      break;
    }
    }
  }
  for (std::size_t k = 0; ok && k < steps; ++k) ok = m_slots[base + k].Value() != nullptr;
  for (uint32_t i = 0; ok && i < reductions; ++i, c += 3)
    ok = Apply(c[0], m_slots[base + c[1]], m_slots[base + c[2]]);
  Slot& out = m_slots[dst];
  if (!ok) {
    out.Set(nullptr);
  } else if (Slot& result = m_slots[base]; !result.made) {
    out.Set(result.ref);
  } else if (!result.temp.IsString()) {
    out.Set(result.temp.GetInt());
  } else {
    std::swap(out.temp, result.temp); // keeps both buffers
    out.made = true;
  }
  m_scratch.top = top;
  return ok;
}

namespace {

// a op b for the operators that read both sides as integers; false on a
// division by zero.
bool IntOp(uint32_t op, int32_t a, int32_t b, int32_t& v) {
  v = 0;
  switch (op) {
  case OP_MUL: v = Wrap(U(a) * U(b)); break;
  case OP_DIV:
  case OP_MOD:
    if (b == 0) return false;
    if (b == -1) // INT32_MIN / -1 wraps to INT32_MIN; every remainder is 0
      v = op == OP_DIV ? Wrap(0u - U(a)) : 0;
    else
      v = op == OP_DIV ? a / b : a % b;
    break;
  case OP_ADD: v = Wrap(U(a) + U(b)); break;
  case OP_SUB: v = Wrap(U(a) - U(b)); break;
  case OP_LT: v = a < b; break;
  case OP_GT: v = a > b; break;
  case OP_LE: v = a <= b; break;
  case OP_GE: v = a >= b; break;
  case OP_EQ: v = a == b; break;
  case OP_NE: v = a != b; break;
  case OP_AND: v = a != 0 && b != 0; break;
  case OP_OR: v = a != 0 || b != 0; break;
  default: return false;
  }
  return true;
}

} // namespace

bool CExpression::CRunner::Apply(uint32_t op, Slot& ls, const Slot& rs) {
  const CVariant& l = *ls.Value();
  const CVariant& r = *rs.Value();
  if (op == OP_ADD) {
    if (l.IsNumeric() && r.IsNumeric()) {
      ls.Set(Wrap(U(l.GetInt()) + U(r.GetInt())));
      return true;
    }
    std::string text = l.GetString() + r.GetString();
    if (text.size() > kKeptText) m_scratch.large = true;
    ls.Set(std::move(text));
    return true;
  }
  if (op == OP_EQ || op == OP_NE) {
    bool eq = !l.IsString() && !r.IsString() ? l.GetInt() == r.GetInt()
                                             : l.GetString() == r.GetString();
    ls.Set(int32_t{eq == (op == OP_EQ)});
    return true;
  }
  int32_t v;
  if (!IntOp(op, l.GetInt(), r.GetInt(), v)) return false;
  ls.Set(v);
  return true;
}

void CExpression::Evaluate(CCompute& store, std::string& out) const {
  if (!m_quotes) return out.clear();
  Run(Code(), store, out);
}

void CExpression::Run(const uint32_t* code, CCompute& store, std::string& out) {
  out.clear();
  // The usual "name op number" where the name holds an integer, or a
  // decimal text for an operator other than == and !=: no slots. The
  // variable is made, when missing, as the general runner would.
  if (code[0] == 1 && code[1] == 2 && code[2] == (1 << 1 | 1) && (code[3] & 7) == K_VAR) {
    uint32_t n = code[3] >> 3;
    const uint32_t* c = code + 4 + Words(n);
    if (c[0] == K_INT) {
      std::string_view name = Bytes(code + 4, n);
      const CVariant* l = store.FindName(name);
      if (!l) {
        store.SetInt(std::string(name), 0);
        l = store.FindName(name);
      }
      uint32_t op = c[2];
      if (!l->IsString() ||
          (op != OP_EQ && op != OP_NE && (op != OP_ADD || l->IsNumeric()))) {
        int32_t v;
        if (!IntOp(op, l->GetInt(), static_cast<int32_t>(c[1]), v)) return;
        char buf[16];
        out.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        return;
      }
    }
  }
  CRunner runner(code, store);
  const CVariant* v = runner.Run();
  if (!v) return;
  if (v->IsString()) {
    out = v->GetString();
  } else {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v->GetInt());
    out.assign(buf, r.ptr);
  }
}

std::string CCompute::Evaluate(std::string_view expr) {
  // Evaluations never nest: one compiled form serves them all.
  thread_local CExpression compiled;
  compiled.Compile(expr, m_quotes, m_charset);
  std::string out;
  compiled.Evaluate(*this, out);
  return out;
}

} // namespace orvanta
