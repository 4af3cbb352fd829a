// The expression evaluator. The compiler reads the text with the
// tokeniser's rules into a CExpression; the runner resolves each level's
// operands in text order (creating missing variables), then applies the
// reductions that six left-to-right sweeps, one per precedence level,
// would make.
#include "script/Expression.h"

#include "script/Compute.h"

#include <charconv>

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

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c |= 0x20;
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Integer arithmetic wraps as 32-bit two's complement.
int32_t Wrap(uint32_t u) { return static_cast<int32_t>(u); }
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

} // namespace

class CExpression::CCompiler {
public:
  explicit CCompiler(CExpression& e)
      : m_e(e), m_tokens(Shared().tokens), m_steps(Shared().steps), m_parts(Shared().parts) {}
  ~CCompiler() {
    m_tokens.clear();
    m_steps.clear();
    m_parts.clear();
  }

  // Compiles one level from p up to its ')' (consumed) or end into
  // m_levels[index]; true on a failure, leaving p where the scan stopped.
  // Without read the level fails at once.
  bool CompileLevel(const char*& p, const char* end, int depth, std::size_t index, bool read);

private:
  // The tokens, operands and name parts of the levels being read,
  // innermost at the back; kept between compilations so that they do not
  // allocate.
  struct Scratch {
    std::vector<Token> tokens;
    std::vector<Step> steps;
    std::vector<Part> parts;
  };
  static Scratch& Shared() {
    thread_local Scratch s;
    return s;
  }

  bool IsQuote(unsigned char c) const { return m_e.m_quotes.test(c); }
  // Reads the tokens of a level into m_tokens from tb, its operands into
  // m_steps from sb; as CompileLevel.
  bool Tokenize(const char*& p, const char* end, int depth, std::size_t tb, std::size_t sb);
  // Makes lv valid with its reductions when the tokens from tb are well
  // formed; consumes them.
  void Finish(Level& lv, std::size_t tb);
  // Compiles the group after a '(' into a new level, moves p past its ')'
  // and returns the level's index.
  uint32_t Group(const char*& p, const char* end, int depth);
  // Moves p past the ')' closing the current level, or to end.
  void SkipGroup(const char*& p, const char* end) const;
  // Moves p past a text literal whose opening quote was at p[-1]; true and
  // the literal's bytes in text when the closing quote was found.
  bool ReadLiteral(const char*& p, const char* end, std::string* text) const;
  bool Number(const char*& p, const char* end, std::size_t tb, std::size_t sb);
  // Appends an operand of the level whose operands start at sb; its slot.
  uint32_t AddStep(std::size_t sb, Kind kind, std::size_t index, std::size_t count = 0) {
    m_steps.push_back({kind, static_cast<uint32_t>(index), static_cast<uint32_t>(count)});
    return static_cast<uint32_t>(m_steps.size() - 1 - sb);
  }
  uint32_t Constant(CVariant v) {
    m_e.m_constants.push_back(std::move(v));
    return static_cast<uint32_t>(m_e.m_constants.size() - 1);
  }
  uint32_t Text(std::string text, int32_t level = -1) {
    m_e.m_parts.push_back({std::move(text), level});
    return static_cast<uint32_t>(m_e.m_parts.size() - 1);
  }

  CExpression& m_e;
  std::vector<Token>& m_tokens;
  std::vector<Step>& m_steps;
  std::vector<Part>& m_parts;
};

bool CExpression::CCompiler::ReadLiteral(const char*& p, const char* end,
                                         std::string* text) const {
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsQuote(c)) {
      ++p;
      return true;
    }
    if (c == '\\' && !IsLeadByte(c, m_e.m_charset)) {
      if (++p == end) break;
    }
    std::size_t n = CharLength(p, end, m_e.m_charset);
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
    p += CharLength(p, end, m_e.m_charset);
  }
}

bool CExpression::CCompiler::CompileLevel(const char*& p, const char* end, int depth,
                                          std::size_t index, bool read) {
  std::size_t tb = m_tokens.size(), sb = m_steps.size();
  bool failed = !read || Tokenize(p, end, depth, tb, sb);
  Level lv;
  if (!failed) Finish(lv, tb);
  lv.step = static_cast<uint32_t>(m_e.m_steps.size());
  lv.steps = static_cast<uint32_t>(m_steps.size() - sb);
  m_e.m_steps.insert(m_e.m_steps.end(), m_steps.begin() + static_cast<std::ptrdiff_t>(sb),
                     m_steps.end());
  m_steps.resize(sb);
  m_tokens.resize(tb);
  m_e.m_levels[index] = lv;
  return failed;
}

uint32_t CExpression::CCompiler::Group(const char*& p, const char* end, int depth) {
  std::size_t index = m_e.m_levels.size();
  m_e.m_levels.emplace_back();
  if (CompileLevel(p, end, depth + 1, index, depth < kMaxDepth)) SkipGroup(p, end);
  return static_cast<uint32_t>(index);
}

bool CExpression::CCompiler::Number(const char*& p, const char* end, std::size_t tb,
                                    std::size_t sb) {
  uint32_t base = 10;
  if (*p == '0' && end - p >= 2 && (p[1] | 0x20) == 'x') {
    base = 16;
    p += 2;
  }
  uint32_t v = 0; // saturates at INT32_MAX
  for (int d; p < end && (d = HexDigit(static_cast<unsigned char>(*p))) >= 0 &&
              static_cast<uint32_t>(d) < base; ++p) {
    uint64_t next = uint64_t{v} * base + static_cast<uint32_t>(d);
    v = next > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(next);
  }
  int32_t value = static_cast<int32_t>(v);
  std::size_t n = m_tokens.size() - tb;
  if (n > 0) {
    if (m_tokens.back().op == OP_NONE) return true;
    // An operator that opens the list or follows another is a sign.
    if (n == 1 || m_tokens[m_tokens.size() - 2].op != OP_NONE) {
      if (m_tokens.back().op == OP_SUB)
        value = -value;
      else if (m_tokens.back().op != OP_ADD)
        return true;
      m_tokens.pop_back();
    }
  }
  m_tokens.push_back({OP_NONE, AddStep(sb, Kind::Constant, Constant(CVariant(value)))});
  return false;
}

bool CExpression::CCompiler::Tokenize(const char*& p, const char* end, int depth, std::size_t tb,
                                      std::size_t sb) {
  auto operandAllowed = [&] { return m_tokens.size() == tb || m_tokens.back().op != OP_NONE; };
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    int len;
    if (IsBlank(c)) {
      ++p;
    } else if (c >= '0' && c <= '9') {
      if (Number(p, end, tb, sb)) return true;
    } else if (IsQuote(c)) {
      std::string text;
      ++p;
      if (ReadLiteral(p, end, &text)) { // an unterminated literal is dropped
        if (!operandAllowed()) return true;
        uint32_t k = Constant(CVariant(std::move(text)));
        m_tokens.push_back({OP_NONE, AddStep(sb, Kind::Constant, k)});
      }
    } else if (Op op = MatchOperator(p, end, len)) {
      m_tokens.push_back({op, 0});
      p += len;
    } else if (c == '(') {
      if (!operandAllowed()) return true;
      ++p;
      uint32_t group = Group(p, end, depth);
      m_tokens.push_back({OP_NONE, AddStep(sb, Kind::Group, group)});
    } else if (c == ')') {
      ++p;
      return false;
    } else {
      // A variable name; "(...)" inside it inserts the text of its value.
      std::string text;
      std::size_t pb = m_parts.size(); // parts of a computed name from pb
      while (p < end) {
        c = static_cast<unsigned char>(*p);
        if (IsBlank(c) || c == ')' || MatchOperator(p, end, len)) break;
        if (IsQuote(c)) {
          // The groups read so far are still evaluated.
          for (std::size_t i = pb; i < m_parts.size(); ++i)
            if (m_parts[i].level >= 0) AddStep(sb, Kind::Group, static_cast<uint32_t>(m_parts[i].level));
          m_parts.resize(pb);
          return true;
        }
        if (c == '(') {
          ++p;
          if (!text.empty()) m_parts.push_back({std::move(text), -1});
          text.clear();
          int32_t level = static_cast<int32_t>(Group(p, end, depth));
          m_parts.push_back({std::string(), level});
          continue;
        }
        std::size_t n = CharLength(p, end, m_e.m_charset);
        text.append(p, n);
        p += n;
      }
      uint32_t slot;
      if (m_parts.size() == pb) {
        slot = AddStep(sb, Kind::Variable, Text(std::move(text)));
      } else {
        if (!text.empty()) m_parts.push_back({std::move(text), -1});
        slot = AddStep(sb, Kind::Name, m_e.m_parts.size(), m_parts.size() - pb);
        for (std::size_t i = pb; i < m_parts.size(); ++i)
          Text(std::move(m_parts[i].text), m_parts[i].level);
        m_parts.resize(pb);
      }
      if (!operandAllowed()) return true;
      m_tokens.push_back({OP_NONE, slot});
    }
  }
  return false;
}

void CExpression::CCompiler::Finish(Level& lv, std::size_t tb) {
  // Only operand (operator operand)* reduces: then every sweep finds an
  // operand on both sides of each of its operators.
  std::size_t n = m_tokens.size() - tb;
  if (n % 2 == 0) return;
  unsigned passes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Op op = m_tokens[tb + i].op;
    if ((op == OP_NONE) != (i % 2 == 0)) return;
    passes |= 1u << kPass[op];
  }
  lv.reduction = static_cast<uint32_t>(m_e.m_reductions.size());
  for (int pass = 1; pass <= 6; ++pass) {
    if (!(passes & 1u << pass)) continue;
    std::size_t w = tb;
    for (std::size_t r = tb; r < m_tokens.size(); ++r) {
      Token t = m_tokens[r];
      if (t.op == OP_NONE || kPass[t.op] != pass) {
        m_tokens[w++] = t;
        continue;
      }
      m_e.m_reductions.push_back({t.op, m_tokens[w - 1].slot, m_tokens[r + 1].slot});
      ++r;
    }
    m_tokens.resize(w);
  }
  lv.reductions = static_cast<uint32_t>(m_e.m_reductions.size() - lv.reduction);
  lv.valid = true;
}

void CExpression::Compile(std::string_view text, const std::bitset<256>& quotes,
                          ScriptCharset cs) {
  m_quotes = quotes;
  m_charset = cs;
  m_levels.assign(1, Level());
  m_steps.clear();
  m_reductions.clear();
  m_constants.clear();
  m_parts.clear();
  const char* p = text.data();
  CCompiler(*this).CompileLevel(p, p + text.size(), 0, 0, true);
}

bool CExpression::Fits(const CCompute& store) const {
  return !m_levels.empty() && m_quotes == store.Quotes() && m_charset == store.GetCharset();
}

namespace {

// An operand while its level is evaluated: a variable's or constant's
// value, a value made by the evaluation, or nothing after a failure.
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
};

// The slots of the levels being evaluated, innermost on top; kept between
// evaluations so that their texts keep their buffers.
struct Scratch {
  std::vector<Slot> slots;
  std::size_t top = 0;
  bool large = false; // a slot may hold a text worth freeing
};

// Texts up to this size keep their buffers in the scratch.
constexpr std::size_t kKeptText = 1024;

thread_local Scratch t_scratch;

} // namespace

class CExpression::CRunner {
public:
  CRunner(const CExpression& e, CCompute& store)
      : m_e(e), m_store(store), m_scratch(t_scratch), m_slots(m_scratch.slots),
        m_base(m_scratch.top) {}
  ~CRunner() {
    m_scratch.top = m_base;
    if (m_base == 0 && m_scratch.large) {
      for (Slot& slot : m_slots) {
        CVariant empty; // takes the buffer away with it
        std::swap(slot.temp, empty);
      }
      m_scratch.large = false;
    }
  }

  // Evaluates the whole text; its value, or null when it fails.
  const CVariant* Run() {
    std::size_t dst = Push(1);
    return RunLevel(0, dst) ? m_slots[dst].Value() : nullptr;
  }

private:
  // Index of the first of n new slots at the top.
  std::size_t Push(std::size_t n) {
    std::size_t first = m_scratch.top;
    m_scratch.top += n;
    if (m_slots.size() < m_scratch.top) m_slots.resize(m_scratch.top);
    return first;
  }
  // Evaluates level index into slot dst; false when it fails.
  bool RunLevel(uint32_t index, std::size_t dst);
  // The variable's value, creating it as 0 when missing.
  const CVariant* Lookup(const std::string& name);
  // Slot l = l op r; false on a division by zero.
  bool Apply(uint8_t op, Slot& l, const Slot& r);

  const CExpression& m_e;
  CCompute& m_store;
  Scratch& m_scratch;
  std::vector<Slot>& m_slots;
  std::size_t m_base;
};

const CVariant* CExpression::CRunner::Lookup(const std::string& name) {
  if (const CVariant* v = m_store.Find(name)) return v;
  m_store.SetInt(name, 0);
  return m_store.Find(name);
}

bool CExpression::CRunner::RunLevel(uint32_t index, std::size_t dst) {
  const CExpression::Level& lv = m_e.m_levels[index];
  std::size_t top = m_scratch.top;
  std::size_t base = Push(lv.steps);
  // Slots are reached by index: inner levels may move them.
  for (std::size_t k = 0; k < lv.steps; ++k) {
    const Step& step = m_e.m_steps[lv.step + k];
    std::size_t slot = base + k;
    switch (step.kind) {
    case Kind::Constant: m_slots[slot].Set(&m_e.m_constants[step.index]); break;
    case Kind::Variable: m_slots[slot].Set(Lookup(m_e.m_parts[step.index].text)); break;
    case Kind::Group: RunLevel(step.index, slot); break;
    case Kind::Name: {
      std::string name;
      bool bad = false;
      for (uint32_t i = 0; i < step.count; ++i) {
        const Part& part = m_e.m_parts[step.index + i];
        if (part.level < 0)
          name += part.text;
        else if (RunLevel(static_cast<uint32_t>(part.level), slot))
          name += m_slots[slot].Value()->GetString();
        else
          bad = true;
      }
      m_slots[slot].Set(bad ? nullptr : Lookup(name));
      break;
    }
    }
  }
  bool ok = lv.valid;
  for (std::size_t k = 0; ok && k < lv.steps; ++k) ok = m_slots[base + k].Value() != nullptr;
  for (std::size_t i = 0; ok && i < lv.reductions; ++i) {
    const Reduction& r = m_e.m_reductions[lv.reduction + i];
    ok = Apply(r.op, m_slots[base + r.left], m_slots[base + r.right]);
  }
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

bool CExpression::CRunner::Apply(uint8_t op, Slot& ls, const Slot& rs) {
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
  int32_t a = l.GetInt(), b = r.GetInt();
  int32_t v = 0;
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
  case OP_SUB: v = Wrap(U(a) - U(b)); break;
  case OP_LT: v = a < b; break;
  case OP_GT: v = a > b; break;
  case OP_LE: v = a <= b; break;
  case OP_GE: v = a >= b; break;
  case OP_AND: v = a != 0 && b != 0; break;
  case OP_OR: v = a != 0 || b != 0; break;
  default: return false;
  }
  ls.Set(v);
  return true;
}

void CExpression::Evaluate(CCompute& store, std::string& out) const {
  out.clear();
  if (m_levels.empty()) return;
  CRunner runner(*this, store);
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
