#include "iterator.hpp"

#include <algorithm>

#include "call_lock.hpp"
#include "errors.hpp"
#include "stream.hpp"

namespace sorvane_python {

namespace {

// The first rounds are short, so that taking a few names costs a few names.
constexpr std::size_t kFirstRound = 64;

// The names of one long call of the stream, a round at a time, with one filter kept from
// round to round. Threads may share it: a thread that finds the round used up waits for
// the thread making the next one, and then takes from that.
class NameIterator {
 public:
  NameIterator(py::object stream, GeneratorPtr generator, FilterPtr filter)
      : stream_(std::move(stream)), generator_(std::move(generator)), filter_(std::move(filter)) {}

  // A name of the round, without a lock: the GIL, held throughout, orders the threads.
  PyObject* Ready() {
    if (at_ >= PyList_GET_SIZE(names_.ptr())) return nullptr;
    PyObject* name = PyList_GET_ITEM(names_.ptr(), at_++);
    Py_INCREF(name);
    return name;
  }

  // The first name of a new round, or NULL at the end (StopIteration).
  PyObject* NextRound() {
    const CallLock::Held held(lock_);
    // Made by another thread while this one waited.
    if (PyObject* name = Ready()) return name;
    if (done_) return nullptr;
    if (gave_up_ != SORVANE_OK) {
      done_ = true;
      RaiseStatus(gave_up_, gave_up_message_);
    }
    // The round used up goes before the next is made, whose names then take its memory,
    // still in the cache.
    names_ = py::list();
    at_ = 0;
    KeptEnd end;
    py::list names;
    try {
      names = StreamSelf(stream_).MakeKept({generator_, size_}, filter_, buffer_, pace_, end);
    } catch (...) {
      // A round the filter has judged and that was then lost can never be made again.
      if (end.filtered) done_ = true;
      throw;
    }
    names_ = std::move(names);
    at_ = 0;
    gave_up_ = end.gave_up;
    gave_up_message_ = std::move(end.message);
    // What the signal's handler raised (KeyboardInterrupt); the names made wait for the
    // next call.
    if (end.interrupted) throw py::error_already_set();
    if (names_.empty()) {
      done_ = true;
      RaiseStatus(gave_up_, gave_up_message_);
    }
    size_ = std::min(size_ * 4, kRoundNames);
    return Ready();
  }

 private:
  py::object stream_;
  GeneratorPtr generator_;
  FilterPtr filter_;
  LineBuffer buffer_;
  Pace pace_;
  py::list names_;
  Py_ssize_t at_ = 0;
  std::size_t size_ = kFirstRound;
  int gave_up_ = SORVANE_OK;
  // Raised by a later call, maybe on another thread, whose library message is another.
  std::string gave_up_message_;
  bool done_ = false;
  CallLock lock_{"iterator"};
};

struct IteratorObject {
  PyObject_HEAD NameIterator* iterator;
};

PyObject* g_type = nullptr;

PyObject* IteratorNext(PyObject* self) {
  NameIterator* iterator = reinterpret_cast<IteratorObject*>(self)->iterator;
  if (PyObject* name = iterator->Ready()) return name;
  try {
    return iterator->NextRound();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

void IteratorDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  delete reinterpret_cast<IteratorObject*>(self)->iterator;
  type->tp_free(self);
  Py_DECREF(type);
}

PyType_Slot g_slots[] = {
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(IteratorNext)},
    {Py_tp_dealloc, reinterpret_cast<void*>(IteratorDealloc)},
    {Py_tp_doc, const_cast<char*>("An iterator of Stream.iter_names.")},
    {0, nullptr},
};

PyType_Spec g_spec = {
    "sorvane.NameIterator",
    sizeof(IteratorObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    g_slots,
};

}  // namespace

py::object NewNameIterator(py::object stream, GeneratorPtr generator, FilterPtr filter) {
  auto* type = reinterpret_cast<PyTypeObject*>(g_type);
  auto made = py::reinterpret_steal<py::object>(type->tp_alloc(type, 0));
  if (!made) throw py::error_already_set();
  reinterpret_cast<IteratorObject*>(made.ptr())->iterator =
      new NameIterator(std::move(stream), std::move(generator), std::move(filter));
  return made;
}

void AddNameIterator(py::module_&) {
  g_type = PyType_FromSpec(&g_spec);
  if (g_type == nullptr) throw py::error_already_set();
}

}  // namespace sorvane_python
