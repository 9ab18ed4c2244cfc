/*
 * Builds the docstrings and the argument errors that Python users see. Define in docs.hpp makes a
 * stub from a method's signature, binds the real function, then binds a fallback that holds the
 * stub. pybind11 tries overloads in the order they were bound, so the fallback is reached after
 * the real function has declined the arguments. RaiseLikePython then calls the stub with them, and
 * Python itself words the error.
 */
#include "docs.hpp"

#include <pybind11/eval.h>

#include "errors.hpp"

namespace sorvane_python {

// CPython looks for exactly this separator; with a newline or dash changed, the signature would
// show as ordinary help text and inspect.signature would find none.
std::string Doc(const char* signature, const char* body) {
  return std::string(signature) + "\n--\n\n" + body;
}

// Compiles a real Python function with an empty body. The signature "names(self, lang, count)"
// becomes "def stub(self, lang, count): pass", and the qualname "Stream.names" then gives it the
// name "names". The signature must hold a parenthesis and be valid Python from there on; default
// values are evaluated in a scope that has only the built-ins.
py::object ArgumentStub(const std::string& qualname, const char* signature) {
  py::dict scope;
  const std::string params = std::strchr(signature, '(');
  const std::string source = "def stub" + params + ": pass\n";
  py::exec(source.c_str(), scope);
  py::object stub = scope["stub"];
  // For a name without a dot rfind gives npos, and npos + 1 is 0, so the whole name is kept.
  const std::string name = qualname.substr(qualname.rfind('.') + 1);
  stub.attr("__name__") = name;
  stub.attr("__qualname__") = qualname;
  return stub;
}

// The stub does nothing when it runs; calling it serves to have Python bind the arguments and
// raise its TypeError when they do not fit.
void RaiseLikePython(const py::object& stub, const py::args& args, const py::kwargs& kwargs) {
  stub(*args, **kwargs);
  // Bound as Python binds them, yet refused: `self` is of another class.
  RaiseWrongClassCall(stub.attr("__qualname__"));
}

// The count of 59 and the range 0..100 are written out by hand, and the count again in the
// messages of errors.cpp, so a change to the letters or the range means editing these texts too.
const char* const kWeightsDoc =
    R"(The 59 letter weights, each a whole number 0..100: a mapping of letters.

The keys are the letters in weight-file order (sorvane.LETTERS: the 33
Russian letters, then the 26 English ones); a letter of either case reaches
its weight: w["ё"] = 40, w["Ё"] is w["ё"], "Ё" in w. Iterating gives the
letters, as a dict does; values() gives the weights in file order and
items() the pairs. len(w) is 59; two Weights are equal when all 59 values
are. Setting a value outside 0..100 raises sorvane.InputError; setting a
non-int raises TypeError; a key that is no letter raises KeyError (a
position is no key: sorvane.LETTERS[i] is the letter of position i).

Weights() starts every letter at 10, as the window does; Weights(0) sets every
letter to 0; Weights([...]) takes 59 values in file order, and
Weights({"а": 10, ...}) a mapping of all 59 letters, such as other Weights.
A language whose letters all weigh 0 makes empty names, which every filter
passes.)";

// The 1000000 tries are stated again in the docstring of InputError in errors.cpp; the two must
// agree.
const char* const kStreamDoc = R"(A stream of names from a 32-bit state.

Stream(seed) starts the stream that `sorvane-cli --seed seed` starts (seed
0..4294967295); Stream() takes its seed from the system's random source, so
that streams made at the same moment differ. Each call goes on from where the
last one ended, so the names of several calls equal those of one long run, and
Stream(s.seed) continues s, as do copy.copy(s), copy.deepcopy(s) and a
pickled s.

A Stream may be shared by threads: a lock makes each call one unbroken run of
the stream, so no name is given twice and none is skipped. A thread waiting
for the lock waits as for any lock of Python's: Ctrl+C stops the wait. Long
runs release the GIL, so threads with streams of their own make names side by
side. Ctrl+C stops a long call between two rounds of names, leaving the stream
where it was.

style= (a sorvane.Style, or None) makes the names of each language it holds in
that style, as sorvane-cli --style does.

Filters (keyword arguments of names(), iter_names() and batch()):
  unique       never the same name twice within the call (or the iteration)
  min_length   only names of at least this many letters (0..24)
  max_length   only names of at most this many letters (1..24), or None
  exclude      never a name containing, in any case, one of these lines: an
               iterable of str (or bytes) lines, or one str or bytes text of
               lines as an exclusion file holds them
  starts_with  only names beginning with this str (letters of one alphabet,
               in any case), or with any one of an iterable of them; each
               applies to the names of its own alphabet
  ends_with    only names ending so, as starts_with
  gender       'female' or 'male', by the last letter: Russian female а я,
               male any consonant; English female a e i, male any consonant
               and o; or None
  clean        never a name holding a root of the built-in list of rude words
A name that fails is thrown away and the next comes from the same stream, as
sorvane-cli's --unique, --min-length, --max-length, --exclude, --starts-with,
--ends-with, --gender and --clean do. A call whose filters let no name
through in 1000000 tries in a row raises sorvane.InputError.)";

// Sharing between threads rests on the promise that a style never changes once made, which is why
// learned works on a copy.
const char* const kStyleDoc = R"(How a list of names sounds, for names that sound alike.

A style holds, for Russian, English or both, which letter follows which at a
name's opening, inside it and in its last syllable, how many syllables its
names have and how often each step of a syllable places a letter. Given as
style= to Stream.names(), iter_names() or batch(), it makes the names of the
languages it holds, from the same stream and through the same filters as
sorvane-cli --style does for the same seed; a name that is one of the list's
is drawn again. A language it does not hold keeps the weights' names.

Style() holds no language; Style.learn(lang, text) learns one from sample
names and s.learned(lang, text) adds one to a copy of s; Style.builtin('given')
is the built-in style; Style.parse(data) and Style.load(path) read a style
file, and s.save(path) and s.format() write one. A style never changes once
made, so threads may share it; it pickles as its style file.)";

// The stream runs ahead of the names given: after one name is taken from a round of several, the
// rest wait in the iterator, and a direct call on the stream goes on after the whole round.
const char* const kIterNamesDoc =
    R"(An endless iterator of the stream's names of `lang` ('ru' or 'en'), made as
they are asked for, a round at a time. Its memory stays flat however many are
taken, except with unique=True, whose set of the names given grows with
every name. The filters hold over the whole iteration (unique: never a name
twice), so the first n names are those of names(lang, n, ...). The stream
moves on a round at a time, past names the iterator made but has not yet
given; the weights are those of the moment the iterator is made.

Threads may share the iterator: each name goes to exactly one of them. A
KeyboardInterrupt while the iterator makes names loses none: the next call
goes on with them.)";

}  // namespace sorvane_python
