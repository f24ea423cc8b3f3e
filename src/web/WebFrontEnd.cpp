/*
 * Ties the game to a browser canvas: input, drawing, sound, vibration and the wait for the next
 * frame. Page callbacks queue input in Impl, and PumpEvents applies it in order of arrival; Draw
 * renders the scene and notes which input fields it showed, which decides where the next press can
 * put the focus. When the WebGL context is lost the renderer is let go but its meshes stay, and
 * Draw rebuilds it after the browser has restored the context. The EM_JS functions share state
 * through fields of Module, so Open runs dt_audio_init and dt_frames_init before any sound or fast
 * yield.
 */
#include "web/WebFrontEnd.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Button.h"
#include "platform/DeveloperOnly.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/Motion.h"
#include "platform/Ref.h"
#include "platform/Screen.h"
#include "render/Gl.h"
#include "render/Letterbox.h"
#include "render/Renderer.h"
#include "render/ResolutionScale.h"
#include "render/SoundSynth.h"
#include "render/TextLayout.h"
#include "web/WebAnnouncer.h"

// clang-format off
// Web Audio starts suspended until the page is touched, clicked or typed into; the sounds are
// kept as samples until then. A hidden page's audio is suspended with it.
EM_JS(void, dt_audio_init, (), {
  const audio = Module.dicetrailAudio = {context: null, samples: {}, buffers: {}, rate: 44100};
  const start = () => {
    if (!audio.context) {
      // Older Safari has the constructor only under its webkit name. With neither, the context
      // stays null and the game runs silent.
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio.context = new Context();
    }
    if (audio.context.state === "suspended" && !document.hidden) audio.context.resume();
  };
  for (const name of ["touchend", "mousedown", "keydown", "pointerup"])
    window.addEventListener(name, start, {capture: true, passive: true});
  document.addEventListener("visibilitychange", () => {
    if (!audio.context) return;
    if (document.hidden) audio.context.suspend(); else audio.context.resume();
  });
});
// Takes a byte address in the wasm heap, while HEAPF32 counts in floats of four bytes: address
// 4096 is index 1024. The slice is a copy, so the caller may free its samples on return, and later
// growth of the heap does not matter.
EM_JS(void, dt_audio_define, (const char* name, const float* samples, int count, int rate), {
  const audio = Module.dicetrailAudio;
  audio.rate = rate;
  audio.samples[UTF8ToString(name)] = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
});
// Sound plays only once the page has been touched: until then nothing needs its samples.
EM_JS(int, dt_audio_running, (), {
  const context = Module.dicetrailAudio.context;
  return context && context.state === "running" ? 1 : 0;
});
// A sound asked for while the context is not running is dropped, not kept for later.
EM_JS(void, dt_audio_play, (const char* name), {
  const audio = Module.dicetrailAudio;
  const context = audio.context;
  if (!context || context.state !== "running") return;
  const key = UTF8ToString(name);
  const samples = audio.samples[key];
  if (!samples) return;
  let buffer = audio.buffers[key];
  if (!buffer) {
    // The AudioBuffer is made from the samples at the first play and reused after that. The source
    // node below is new each time because Web Audio lets a source start only once; this also lets
    // a sound overlap itself.
    buffer = audio.buffers[key] = context.createBuffer(1, samples.length, audio.rate);
    buffer.copyToChannel(samples, 0);
  }
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  source.start();
});
EM_JS(void, dt_vibrate, (int a, int b, int c), {
  // Before the page is first touched the browser refuses (and warns); nothing to feel yet.
  if (!navigator.vibrate || (navigator.userActivation && !navigator.userActivation.hasBeenActive))
    return;
  try {
    // A zero pause means a single pulse: (35, 0, 0) becomes [35], while (60, 60, 90) stays a
    // pulse, a pause and a pulse.
    navigator.vibrate(b > 0 ? [a, b, c] : [a]);
  } catch (e) {
  }
});
// A steady animation-frame loop marks when the page is ready for the next picture.
EM_JS(void, dt_frames_init, (), {
  Module.dicetrailFrameDue = true;
  const tick = () => {
    Module.dicetrailFrameDue = true;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  const channel = new MessageChannel();
  Module.dicetrailTick = [];
  channel.port1.onmessage = () => {
    const waiting = Module.dicetrailTick;
    Module.dicetrailTick = [];
    for (const done of waiting) done();
  };
  Module.dicetrailPost = () => channel.port2.postMessage(0);
});
// A restored WebGL context has none of its extensions enabled: the GL layer enables them again.
EM_JS(void, dt_gl_enable_extensions, (), {
  const context = GL.currentContext;
  if (!context) return;
  context.initExtensionsDone = false;
  GL.initExtensions(context);
});
EM_JS(void, dt_mark, (const char* name), { performance.mark(UTF8ToString(name)); });
EM_JS(int, dt_frame_due, (), { return Module.dicetrailFrameDue ? 1 : 0; });
// The page keeps Module.dicetrailReducedMotion up to date with prefers-reduced-motion.
EM_JS(int, dt_reduced_motion, (), { return Module.dicetrailReducedMotion ? 1 : 0; });
// The flag stays down until the next animation frame raises it, which limits drawing to one
// picture per frame of the page.
EM_JS(void, dt_frame_drawn, (), { Module.dicetrailFrameDue = false; });
// Suspends the C++ code until the promise settles, and the page's callbacks can run meanwhile. The
// fast way resumes through a posted message, which comes without waiting for an animation frame
// and without the minimum delay browsers put on nested timers. The other way waits for an
// animation frame, which browsers hold back while the page is hidden.
EM_ASYNC_JS(void, dt_yield, (int fast), {
  if (fast) {
    await new Promise((done) => {
      Module.dicetrailTick.push(done);
      Module.dicetrailPost();
    });
  } else {
    await new Promise((done) => requestAnimationFrame(done));
  }
});
// clang-format on

namespace dt {
namespace {
constexpr const char* kCanvas = "#canvas";
constexpr int kSampleRate = 44100;

// Set by Open and cleared by the destructor of the same object, so Current never returns a
// destroyed front end.
WebFrontEnd* g_current = nullptr;

// Translates the browser's name of a key. Anything the game has no use for becomes Key::None,
// which OnKeyDown leaves to the page unless it is text for a focused field.
Key KeyOf(const char* key) {
  const std::string k(key);
  if (k == "v" || k == "V") return Key::V;
  if (k == " ") return Key::Space;
  if (k == "Escape") return Key::Escape;
  if (k == "Enter") return Key::Return;
  if (k == "Backspace") return Key::Backspace;
  return Key::None;
}

enum class EventKind { Down, Move, Up, Key, Text };
// One input waiting for PumpEvents. Only the member that belongs to its kind is filled in.
// Positions stay in CSS pixels until they are applied, so they are converted with the canvas size
// of that moment.
struct PageEvent {
  EventKind kind = EventKind::Down;
  glm::vec2 css{0};  // pointer events: canvas CSS pixels, y down
  Key key = Key::None;
  std::string text;
};

PageEvent PointerEvent(EventKind kind, glm::vec2 css) {
  PageEvent e;
  e.kind = kind;
  e.css = css;
  return e;
}
}  // namespace

// The page's callbacks hold this object's raw address, so it must stay where it is from Open until
// the destructor has removed them. Handing over the unique_ptr does not move it.
struct WebFrontEnd::Impl {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::string fontPath;
  std::unique_ptr<Renderer> renderer;
  // While the WebGL context is lost: no renderer, its meshes kept here until it is restored
  // (empty otherwise: a library made for nothing would cost the start a second build of them).
  bool contextLost = false;
  // Set by the browser's event and acted on by the next Draw.
  bool contextRestored = false;
  std::optional<MeshLibrary> lostMeshes;
  Letterbox box;
  // Kept at 1 or more, since the conversions between page and canvas divide by them.
  double cssWidth = 1, cssHeight = 1;
  ResolutionScale resolution;
  // Negative until the first picture, which has no earlier one to measure a frame time from.
  double lastDrawSeconds = -1;
  WebAnnouncer announcer;
  // When false, PumpEvents leaves the reduced-motion setting alone instead of copying the page's.
  bool followsPage = true;
  std::unordered_set<std::string> soundsMade;  // names whose samples the page has
  // Filled by the callbacks in the order things happened, and emptied by PumpEvents.
  std::vector<PageEvent> events;
  long touch = -1;  // the finger that is the pointer, -1 for none
  bool mouseDown = false;
  bool hidden = false;
  Ref<InputField> focused;
  std::function<void(const InputField&)> typed;  // SetTypingHook
  std::vector<Ref<InputField>> fields;           // drawn last frame, topmost last
  bool swallowed = false;  // the pointer's press landed on a hidden developer control

  // Matches the canvas's backing store to its CSS size at the density ResolutionScale gives.
  void UpdateSize() {
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    cssWidth = std::max(cssWidth, 1.0);
    cssHeight = std::max(cssHeight, 1.0);
    resolution.SetDevicePixelRatio(static_cast<float>(emscripten_get_device_pixel_ratio()));
    const double ratio = resolution.PixelsPerCss();
    // A canvas 360 CSS pixels wide at 2 pixels per CSS pixel gets 720. The floor of 1 keeps a
    // collapsed canvas from producing an empty backing store.
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
    // Setting a canvas's size clears it and makes its storage anew, even when the numbers are the
    // same, so it is done only on a change.
    if (current != width || currentHeight != height)
      emscripten_set_canvas_element_size(kCanvas, width, height);
    box = Letterbox::Fit(width, height);
    // Anchored widgets and backdrops reach the page's edges, as in the desktop window.
    Screen::SetBounds(box.WindowInReference());
  }

  // Every GL object is made again in the restored context, from the meshes kept on the CPU.
  bool RestoreContext(std::string* error) {
    // The context has to be current and its extensions enabled before the renderer makes anything
    // in it.
    emscripten_webgl_make_context_current(context);
    dt_gl_enable_extensions();
    // With no meshes kept, which is also the case after a failed attempt, the renderer makes its
    // own.
    renderer = lostMeshes ? std::make_unique<Renderer>(std::move(*lostMeshes))
                          : std::make_unique<Renderer>();
    // An optional that was moved from still holds a value, so without this the emptied library
    // could be used for another restore.
    lostMeshes.reset();
    std::string message;
    if (!renderer->Init(true, fontPath, &message)) {
      renderer.reset();
      if (error) *error = message;
      return false;
    }
    // Cleared only on success; after a failure Draw still sees the context as lost.
    contextLost = contextRestored = false;
    fields.clear();
    Log::Info("web: the WebGL context was restored");
    return true;
  }

  // CSS pixels are first scaled to canvas pixels, then the letterbox maps them to the game's
  // units. With a canvas of 720 pixels shown 360 CSS pixels wide, x = 100 becomes 200 before the
  // letterbox is applied.
  glm::vec2 ToReference(glm::vec2 css) const {
    return box.ToReference({css.x * static_cast<float>(box.windowWidth / cssWidth),
                            css.y * static_cast<float>(box.windowHeight / cssHeight)});
  }

  // Searches from the back because the topmost field is last. A press that hits no field takes the
  // focus away.
  void FocusAt(glm::vec2 point) {
    InputField* hit = nullptr;
    for (auto it = fields.rbegin(); it != fields.rend() && !hit; ++it) {
      InputField* field = it->Get();
      if (field && field->IsActiveAndEnabled() && field->ContainsScreenPoint(point)) hit = field;
    }
    focused = hit;
  }

  void Apply(const PageEvent& e) {
    switch (e.kind) {
      case EventKind::Down: {
        const glm::vec2 point = ToReference(e.css);
        // The game must not see half a press: if the start is withheld here, the matching Up is
        // withheld too. The focus also stays as it was.
        swallowed = DeveloperOnly::HidesPressAt(point);
        if (swallowed) break;
        FocusAt(point);
        Input::PointerDown(point);
        break;
      }
      case EventKind::Move:
        Input::PointerMove(ToReference(e.css));
        break;
      case EventKind::Up:
        // Reads the flag and clears it in one step, so the next press starts fresh.
        if (!std::exchange(swallowed, false)) Input::PointerUp(ToReference(e.css));
        break;
      case EventKind::Key:
        OnKey(e.key);
        break;
      case EventKind::Text:
        if (InputField* field = focused.Get()) {
          field->SetText(field->GetText() + e.text);
          if (typed) typed(*field);
        }
        break;
    }
  }

  // While a field has the focus, Backspace edits it and goes no further. Return and Escape end the
  // typing and are then passed to the game as well.
  void OnKey(Key key) {
    if (InputField* field = focused.Get()) {
      if (key == Key::Backspace) {
        std::string text = field->GetText();
        // Takes off a whole UTF-8 character, since cutting a single byte could leave a broken one
        // behind.
        PopUtf8(text);
        field->SetText(std::move(text));
        if (typed) typed(*field);
        return;
      }
      if (key != Key::Return && key != Key::Escape) return;
      focused = nullptr;
    }
    if (key != Key::None) Input::KeyDown(key);
  }
};

namespace {

// Serves all four touch events. The list can also hold fingers that did not change, and these are
// skipped.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto& impl = *static_cast<WebFrontEnd::Impl*>(data);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const glm::vec2 css{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // The first finger down is the pointer until it lifts; other fingers are ignored.
      if (impl.touch >= 0) continue;
      // The identifier stays the same for as long as the finger is down, whereas its place in the
      // list can change.
      impl.touch = t.identifier;
      impl.events.push_back(PointerEvent(EventKind::Down, css));
    } else if (t.identifier == impl.touch) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        impl.events.push_back(PointerEvent(EventKind::Move, css));
      } else {
        // A cancelled touch comes this way too, so the game still gets an Up for its Down and no
        // press is left hanging.
        impl.touch = -1;
        impl.events.push_back(PointerEvent(EventKind::Up, css));
      }
    }
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto& impl = *static_cast<WebFrontEnd::Impl*>(data);
  const glm::vec2 css{static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
  // A mouse press is ignored while a finger is the pointer. Up and Move below depend on mouseDown,
  // so they are queued only for a press that was accepted here.
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0 && impl.touch < 0) {
    impl.mouseDown = true;
    impl.events.push_back(PointerEvent(EventKind::Down, css));
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && impl.mouseDown) {
    impl.mouseDown = false;
    impl.events.push_back(PointerEvent(EventKind::Up, css));
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && impl.mouseDown) {
    impl.events.push_back(PointerEvent(EventKind::Move, css));
  }
  return EM_TRUE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* data) {
  auto& impl = *static_cast<WebFrontEnd::Impl*>(data);
  const Key key = KeyOf(e->key);
  // For a printable key the browser's name is the character itself, while named keys such as
  // "Shift" are longer, so one byte marks text. Combinations with Ctrl or Meta are left out so
  // that they type nothing. This comes before the repeat test, so a held character key goes on
  // typing.
  if (impl.focused.Get() && key == Key::None && std::string(e->key).size() == 1 && !e->ctrlKey &&
      !e->metaKey) {
    PageEvent text;
    text.kind = EventKind::Text;
    text.text = e->key;
    impl.events.push_back(std::move(text));
    return EM_TRUE;
  }
  // EM_FALSE leaves the key's usual action to the browser. Repeats are dropped, so holding a key
  // counts as one press.
  if (e->repeat || key == Key::None) return EM_FALSE;
  PageEvent press;
  press.kind = EventKind::Key;
  press.key = key;
  impl.events.push_back(std::move(press));
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  static_cast<WebFrontEnd::Impl*>(data)->hidden = e->hidden;
  return EM_FALSE;
}

// Phones drop the WebGL context when memory runs short or the page is in the background. The
// renderer's GL objects are gone with it: it is let go now (its deletes are no-ops on a lost
// context) and made again once the browser restores the context. Returning true cancels the
// event's default, without which the browser never restores the context.
EM_BOOL OnContextLost(int, const void*, void* data) {
  auto& impl = *static_cast<WebFrontEnd::Impl*>(data);
  // If the context is lost again before Draw has rebuilt the renderer, there is none here and the
  // meshes kept the first time stay in place.
  if (impl.renderer) {
    impl.lostMeshes.emplace(impl.renderer->TakeMeshes());
    impl.renderer.reset();
  }
  impl.contextLost = true;
  // A restore that Draw has not yet acted on is out of date once the context is lost again.
  impl.contextRestored = false;
  Log::Info("web: the WebGL context was lost");
  return EM_TRUE;
}

// Only leaves a note: the rebuilding waits for Draw, which can report a failure.
EM_BOOL OnContextRestored(int, const void*, void* data) {
  static_cast<WebFrontEnd::Impl*>(data)->contextRestored = true;
  return EM_TRUE;
}

}  // namespace

// Returns null and fills in error, if given, when there is no WebGL 2 context or the renderer
// cannot be set up. The callbacks are registered only after both have succeeded, so a failed start
// leaves none pointing at a deleted Impl.
std::unique_ptr<WebFrontEnd> WebFrontEnd::Open(const std::string& fontPath, std::string* error) {
  auto impl = std::make_unique<Impl>();
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // Without an alpha channel the page behind the canvas cannot show through the picture.
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_TRUE;
  attributes.premultipliedAlpha = EM_FALSE;
  impl->fontPath = fontPath;
  impl->context = emscripten_webgl_create_context(kCanvas, &attributes);
  dt_mark("dicetrail-context");
  if (impl->context <= 0) {
    if (error) *error = "this browser has no WebGL 2";
    return nullptr;
  }
  emscripten_webgl_make_context_current(impl->context);
  // Gives the canvas its real size and the letterbox its values before the renderer is made.
  impl->UpdateSize();
  dt_mark("dicetrail-sized");
  impl->renderer = std::make_unique<Renderer>();
  dt_mark("dicetrail-meshes");
  std::string message;
  if (!impl->renderer->Init(true, fontPath, &message)) {
    if (error) *error = "cannot set up drawing: " + message;
    return nullptr;
  }
  // Init can succeed and still leave a message, in which case the game runs on without text.
  if (!message.empty()) Log::Warning(message + " (texts are not drawn)");
  dt_mark("dicetrail-renderer");

  void* data = impl.get();
  emscripten_set_touchstart_callback(kCanvas, data, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, data, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, data, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, data, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, data, EM_TRUE, OnMouse);
  // Listened for on the whole document, so letting go of the button outside the canvas still ends
  // the press.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, data, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, data, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, data, EM_TRUE, OnKeyDown);
  emscripten_set_visibilitychange_callback(data, EM_FALSE, OnVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, data, EM_FALSE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, data, EM_FALSE, OnContextRestored);
  // The event reports changes only, so a page opened in a background tab has to be asked for its
  // state once.
  EmscriptenVisibilityChangeEvent visibility;
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
    impl->hidden = visibility.hidden;

  dt_audio_init();
  dt_frames_init();
  auto front = std::unique_ptr<WebFrontEnd>(new WebFrontEnd(std::move(impl)));
  g_current = front.get();
  return front;
}

WebFrontEnd::WebFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The callbacks go first, because they hold the address of the Impl that is about to be deleted.
// The renderer goes before the context, since its GL objects have to be deleted while the context
// still exists.
WebFrontEnd::~WebFrontEnd() {
  if (g_current == this) g_current = nullptr;
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, nullptr);
  impl_->renderer.reset();
  emscripten_webgl_destroy_context(impl_->context);
}

void WebFrontEnd::MarkStartPoint(const char* name) {
  dt_mark(name);
}

WebFrontEnd* WebFrontEnd::Current() {
  return g_current;
}

// Call it once per frame, ahead of the code that reads Input. The size is updated before the
// events so that their positions are converted with the present letterbox.
void WebFrontEnd::PumpEvents() {
  Input::BeginFrame();
  if (impl_->followsPage) Motion::SetReduced(dt_reduced_motion() != 0);
  impl_->UpdateSize();
  std::vector<PageEvent> events;
  // The queue is swapped out first, so whatever is added while these events are applied waits for
  // the next call.
  events.swap(impl_->events);
  for (const PageEvent& e : events) impl_->Apply(e);
}

bool WebFrontEnd::IsPaused() const {
  return impl_->hidden;
}

void WebFrontEnd::Draw(const Scene& scene) {
  Impl& impl = *impl_;
  // Runs even while the context is lost, so a screen reader keeps up with the game when there is
  // no picture.
  impl.announcer.Update(scene);
  if (impl.contextLost) {
    // The game goes on; the picture comes back with the context.
    std::string error;
    if (!impl.contextRestored) {
      // Counts as a drawn picture, so FrameDue keeps the pace of the page instead of staying true.
      dt_frame_drawn();
      return;
    }
    if (!impl.RestoreContext(&error)) {
      Log::Warning("web: cannot draw again after the WebGL context was lost: " + error);
      // Prevents a new attempt and a new warning on every frame; the next one waits for another
      // restore event.
      impl.contextRestored = false;
      dt_frame_drawn();
      return;
    }
  }
  const double now = Seconds();
  if (impl.lastDrawSeconds >= 0) impl.resolution.AddFrame(now - impl.lastDrawSeconds);
  impl.lastDrawSeconds = now;
  emscripten_webgl_make_context_current(impl.context);
  UiFrame ui;
  if (Input::GetPointer()) {
    if (Engine* engine = Engine::Current()) {
      // Looked up again for each picture, so the pressed look follows the pointer when it slides
      // off a button or onto another.
      const Button* button = engine->ButtonAt(Input::PointerPosition());
      if (button && button->Interactable()) ui.pressed = button;
    }
  }
  ui.focused = impl.focused.Get();
  ui.seconds = Seconds();
  impl.renderer->Draw(scene, impl.box, ui);
  // Replaces the list that FocusAt searches, so a press is tested against the fields of the latest
  // picture.
  impl.fields.clear();
  bool focusShown = false;
  for (const InputField* field : impl.renderer->InputFields()) {
    // The renderer hands out const pointers, but typing has to change the field's text.
    impl.fields.emplace_back(const_cast<InputField*>(field));
    focusShown = focusShown || field == ui.focused;
  }
  // A focused field that was not drawn, because its dialog closed for instance, gives up the
  // focus; otherwise it would go on taking keys unseen.
  if (ui.focused && !focusShown) impl.focused = nullptr;
  dt_frame_drawn();
}

// With false, the picture no longer depends on the page's motion preference, and reduced motion is
// switched off at once. With true, the preference is read again at the next PumpEvents.
void WebFrontEnd::SetFollowsPage(bool follows) {
  impl_->followsPage = follows;
  impl_->resolution.SetAdaptive(follows);
  if (!follows) Motion::SetReduced(false);
}

void WebFrontEnd::Yield(bool fast) {
  dt_yield(fast ? 1 : 0);
}

bool WebFrontEnd::FrameDue() const {
  return dt_frame_due() != 0;
}

// The browser's clock counts milliseconds, so 1500 gives 1.5. Only differences between two
// readings mean anything.
double WebFrontEnd::Seconds() const {
  return emscripten_get_now() / 1000.0;
}

void WebFrontEnd::PlaySound(std::string_view name) {
  if (IsPaused() || !dt_audio_running()) return;
  // The page needs a terminated string, which a string_view does not promise.
  const std::string key(name);
  // Each sound is made the first time it plays, not before the menu: the page could play none
  // of them before its first touch anyway.
  if (impl_->soundsMade.insert(key).second) {
    const std::vector<float> samples = SoundSynth::Make(name, kSampleRate);
    dt_audio_define(key.c_str(), samples.data(), static_cast<int>(samples.size()), kSampleRate);
  }
  dt_audio_play(key.c_str());
}

// The browser may refuse or lack vibration; the call then does nothing and reports nothing.
void WebFrontEnd::Vibrate(HapticPattern pattern) {
  // Milliseconds on, off, on: the desktop rumble's lengths.
  switch (pattern) {
    case HapticPattern::Light:
      dt_vibrate(35, 0, 0);
      break;
    case HapticPattern::Medium:
      dt_vibrate(70, 0, 0);
      break;
    case HapticPattern::Success:
      dt_vibrate(60, 60, 90);
      break;
    case HapticPattern::Failure:
      dt_vibrate(220, 80, 150);
      break;
  }
}

// The way from the game's units back to CSS pixels. The game's y grows upwards and the page's
// downwards, hence the subtraction from the height: with a window 1280 high, box.y = 0 and a scale
// of 1, y = 100 lies 1180 pixels down, or 590 CSS pixels at a density of 2.
glm::vec2 WebFrontEnd::ToPage(glm::vec2 reference) const {
  const Letterbox& box = impl_->box;
  const float x = static_cast<float>(box.x) + reference.x * box.scale;
  const float yDown =
      static_cast<float>(box.windowHeight) - (static_cast<float>(box.y) + reference.y * box.scale);
  return {x * static_cast<float>(impl_->cssWidth / box.windowWidth),
          yDown * static_cast<float>(impl_->cssHeight / box.windowHeight)};
}

// The hook runs after each typed piece of text and each Backspace, with the field already changed.
// An empty function turns it off.
void WebFrontEnd::SetTypingHook(std::function<void(const InputField& field)> hook) {
  impl_->typed = std::move(hook);
}

}  // namespace dt
