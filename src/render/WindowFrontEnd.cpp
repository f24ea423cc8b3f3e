/*
 * Runs the game's window on SDL and OpenGL: it opens the window, turns SDL events into pointer,
 * key and text input, draws scenes through the Renderer and paces their presentation. A frame goes
 * through PumpEvents, Draw and Present, in that order; Draw also notes which input fields were
 * shown, and the next press is tested against those. The state lives in Impl, whose letterbox
 * converts between window points and reference pixels. Focus loss, minimising and hiding together
 * decide the pause, which mutes sound. The Inject methods push events into SDL's queue, so they
 * take the same path as real input at the next pump.
 */
#include "render/WindowFrontEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/Button.h"
#include "platform/DeveloperOnly.h"
#include "platform/Engine.h"
#include "platform/FramePacer.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Screen.h"
#include "render/AudioOutput.h"
#include "render/ControllerRumble.h"
#include "render/Letterbox.h"
#include "render/Renderer.h"
#include "render/TextLayout.h"

namespace dt {
namespace {
// Stands in Impl::finger while no finger acts as the pointer.
constexpr SDL_FingerID kNoFinger = -1;

// Both Enter keys give Key::Return; a key without a mapping gives Key::None.
Key KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_v:
      return Key::V;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    default:
      return Key::None;
  }
}

// One attempt at a context: ES or desktop core, its version, and the samples per pixel, where 0
// asks for no multisampling.
struct ContextChoice {
  bool gles;
  int major, minor, samples;
};

// Mesa's llvmpipe and softpipe, and SwiftShader, draw on the CPU.
bool IsSoftwareRenderer() {
  // Needs a current context. Without one the name is null, and the renderer then counts as
  // hardware.
  const GLubyte* name = glGetString(GL_RENDERER);
  if (!name) return false;
  const std::string renderer(reinterpret_cast<const char*>(name));
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
    if (renderer.find(software) != std::string::npos) return true;
  return false;
}

// Seconds per frame for the pacer; 0 for no pacing.
double FrameInterval(SDL_Window* window, int maxFps) {
  constexpr int kUnknownRefreshRate = 60;
  if (maxFps == 0) return 0;
  // A negative maxFps follows the display's refresh rate, but the offscreen driver has no real
  // display to follow, so it runs unpaced unless a positive limit is given.
  if (maxFps < 0 && SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) return 0;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  const int refresh =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : kUnknownRefreshRate;
  // A positive limit can only slow the display's rate: on a 60 Hz display, 144 still gives 1/60 s,
  // while 30 gives 1/30 s.
  return 1.0 / (maxFps > 0 ? std::min(maxFps, refresh) : refresh);
}
}  // namespace

// Owns the window, the context and everything tied to them. Open fills it step by step, and the
// destructor copes with any stage reached, so Open can simply return on failure.
struct WindowFrontEnd::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  std::unique_ptr<Renderer> renderer;
  std::shared_ptr<AudioOutput> audio;  // null without a device
  ControllerRumble rumble;
  Letterbox box;
  bool quit = false;
  // These three flags are kept apart because their events come independently: a window restored
  // without focus is still paused.
  bool focusLost = false;
  bool minimized = false;
  bool hidden = false;
  SDL_FingerID finger = kNoFinger;
  // Where typed text goes. It changes on a press, on Return or Escape, and when Draw finds the
  // field no longer shown.
  Ref<InputField> focused;
  std::function<void(const InputField&)> typed;  // SetTypingHook
  bool swallowed = false;               // the pointer's press landed on a hidden developer control
  std::vector<Ref<InputField>> fields;  // drawn last frame, topmost last
  Uint64 start = 0;
  FrameStats stats;
  GLsync inFlight = nullptr;          // the last presented frame's fence
  // Not owned: the scene must still exist when ReadFrame has to draw it again.
  const Scene* drawnScene = nullptr;  // the scene of the last Draw, for reading its frame back
  std::optional<FramePacer> pacer;

  // Set only once the subsystem has started, so the destructor quits no more than was begun.
  bool videoStarted = false;
  bool controllersStarted = false;

  ~Impl() {
    // Another window's context may be current, and the deletions below act on whichever context
    // is.
    if (context) SDL_GL_MakeCurrent(window, context);
    if (inFlight) glDeleteSync(inFlight);
    renderer.reset();  // GL objects go while the context is still current
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    // Controllers are closed before their subsystem is shut down.
    rumble.Close();
    // Subsystems are counted, so another open window keeps working.
    if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    Screen::Reset();
  }

  void MakeCurrent() const { SDL_GL_MakeCurrent(window, context); }

  void UpdateLetterbox() {
    int w = 0, h = 0;
    // The drawable size is in pixels, which on high-density displays exceeds the window's size in
    // points. The letterbox is fitted to the pixels.
    SDL_GL_GetDrawableSize(window, &w, &h);
    box = Letterbox::Fit(w, h);
    Screen::SetBounds(box.WindowInReference());
  }

  // Window coordinates (points, y down) to reference pixels.
  glm::vec2 FromWindow(float x, float y) const {
    // SDL reports the mouse in points while the letterbox counts pixels: with a window 800 points
    // wide and a drawable of 1600, x = 100 becomes pixel 200. The lower bound of 1 keeps a zero
    // window size from dividing.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(box.windowWidth) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(box.windowHeight) / static_cast<float>(std::max(wh, 1));
    return box.ToReference({x * sx, y * sy});
  }
  // SDL gives finger positions as fractions of the window, 0 to 1, so they scale directly by the
  // drawable size.
  glm::vec2 FromFinger(float nx, float ny) const {
    return box.ToReference(
        {nx * static_cast<float>(box.windowWidth), ny * static_cast<float>(box.windowHeight)});
  }

  // A press focuses the input field under it, or takes the focus away from any.
  void FocusAt(glm::vec2 point) {
    InputField* hit = nullptr;
    // Walks backwards because the topmost field is last, so where fields overlap the upper one
    // wins. A field may have been destroyed or disabled since it was drawn, hence the checks on
    // each.
    for (auto it = fields.rbegin(); it != fields.rend() && !hit; ++it) {
      InputField* field = it->Get();
      if (field && field->IsActiveAndEnabled() && field->ContainsScreenPoint(point)) hit = field;
    }
    // Text input is started only when the focus moves to another field and stopped only when a
    // field had it, so pressing the focused field again leaves typing undisturbed.
    if (hit && focused.Get() != hit) SDL_StartTextInput();
    if (!hit && focused.Get()) SDL_StopTextInput();
    focused = hit;
  }

  void Press(glm::vec2 point) {
    // A dropped press neither moves the focus nor reaches the game. The flag stays set until
    // Release, so the game sees no release without its press.
    swallowed = DeveloperOnly::HidesPressAt(point);
    if (swallowed) return;
    FocusAt(point);
    Input::PointerDown(point);
  }
  // The release of a press, unless the press was dropped.
  void Release(glm::vec2 point) {
    if (!std::exchange(swallowed, false)) Input::PointerUp(point);
  }

  // With a field focused, keys edit the field and are kept from the game. Return and Escape end
  // the typing and then go on to the game as well.
  void OnKey(const SDL_KeyboardEvent& e) {
    InputField* field = focused.Get();
    if (field) {
      // Handled before the repeat check below, so holding Backspace keeps deleting. PopUtf8 works
      // on the text rather than on single bytes, since a character can take several.
      if (e.keysym.sym == SDLK_BACKSPACE) {
        std::string text = field->GetText();
        PopUtf8(text);
        field->SetText(std::move(text));
        if (typed) typed(*field);
        return;
      }
      if (e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER ||
          e.keysym.sym == SDLK_ESCAPE) {
        focused = nullptr;
        SDL_StopTextInput();
      } else {
        return;  // typed characters arrive as text, not as game keys
      }
    }
    // Auto-repeat is dropped: a held key is one press for the game.
    if (!e.repeat) Input::KeyDown(KeyOf(e.keysym.sym));
  }

  // Text with no field focused is dropped.
  void OnText(const char* text) {
    if (InputField* field = focused.Get()) {
      field->SetText(field->GetText() + text);
      if (typed) typed(*field);
    }
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    // A window closed before this one opened may still have its last events queued.
    if (e.windowID != SDL_GetWindowID(window)) return;
    // Exposed, resized, shown again...: the window's pixels may be gone, so the next frame is
    // drawn even if it repeats the last.
    if (renderer) renderer->ForgetLastFrame();
    switch (e.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
        UpdateLetterbox();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLost = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusLost = false;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimized = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      // Maximising also brings a minimised window back, so it clears the flag too.
      case SDL_WINDOWEVENT_MAXIMIZED:
        minimized = false;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
        hidden = true;
        break;
      case SDL_WINDOWEVENT_SHOWN:
        hidden = false;
        break;
      case SDL_WINDOWEVENT_CLOSE:
        quit = true;
        break;
      default:
        break;
    }
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from touches are skipped, since the finger events already
        // report them; taking both would press twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Press(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Release(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Input::PointerMove(
              FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
        // The first finger down is the pointer until it lifts; other fingers are ignored.
        if (finger == kNoFinger) {
          finger = e.tfinger.fingerId;
          Press(FromFinger(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == finger) Input::PointerMove(FromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        // Only the finger that pressed can release; afterwards the next finger to touch down
        // becomes the pointer, not one already resting on the screen.
        if (e.tfinger.fingerId == finger) {
          finger = kNoFinger;
          Release(FromFinger(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_KEYDOWN:
        OnKey(e.key);
        break;
      case SDL_TEXTINPUT:
        OnText(e.text.text);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // For an added controller `which` is a device index, but for a removed one it is an
        // instance id; the two numbers are not interchangeable.
        rumble.OnDeviceAdded(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        rumble.OnDeviceRemoved(e.cdevice.which);
        break;
      default:
        break;
    }
  }
};

namespace {
// The meshes take a few milliseconds to build; opening the window and its GL context takes
// longer, so they are built on a thread meanwhile (in line when no thread can be made).
std::future<MeshLibrary> BuildMeshesMeanwhile() {
  try {
    // An explicit async launch throws when no thread can be started; the deferred launch then
    // builds the meshes inside get().
    return std::async(std::launch::async, [] { return MeshLibrary(); });
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, [] { return MeshLibrary(); });
  }
}
}  // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::Open(const Options& options, std::string* error) {
  // If Open returns early, this future's destructor waits for the building thread to end.
  std::future<MeshLibrary> meshes = BuildMeshesMeanwhile();
  // Touches arrive as finger events; without this hint they would also arrive as mouse clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The opposite direction is switched off as well, so a mouse click does not also arrive as a
  // finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // From here on impl's destructor undoes the start of video on every early return.
  impl->videoStarted = true;
  // The plain context first. Only a hardware rasteriser gets the multisampled one; on a
  // software rasteriser (where multisampling is refused anyway) no second context is made.
  std::string failures;
  // Makes a window and its context as a pair, because the sample count is part of the window's
  // pixel format and cannot be changed later. On failure both members are null again and the
  // reason is added to the list, ready for another attempt.
  auto create = [&](const ContextChoice& choice) {
    // Attributes outlast an attempt, so they are reset first, and set before the window is
    // created.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        choice.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, choice.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, choice.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, choice.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, choice.samples);
    impl->window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
        options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
    if (impl->context) return true;
    failures += std::string(failures.empty() ? "" : "; ") + SDL_GetError();
    if (impl->window) SDL_DestroyWindow(impl->window);
    impl->window = nullptr;
    return false;
  };
  // Tries the preferred kind of context first and the other as a fallback: desktop 3.3 core or ES
  // 3.0.
  for (bool gles : {options.preferGles, !options.preferGles}) {
    const int major = 3, minor = gles ? 0 : 3;
    if (!create({gles, major, minor, 0})) continue;
    impl->gles = gles;
    if (options.multisample > 0 && !IsSoftwareRenderer()) {
      // The plain pair is set aside, not destroyed, so that it can be put back if the multisampled
      // one fails.
      SDL_Window* plainWindow = std::exchange(impl->window, nullptr);
      SDL_GLContext plainContext = std::exchange(impl->context, nullptr);
      if (create({gles, major, minor, options.multisample})) {
        SDL_GL_DeleteContext(plainContext);
        SDL_DestroyWindow(plainWindow);
      } else {
        impl->window = plainWindow;
        impl->context = plainContext;
      }
    }
    break;
  }
  if (!impl->context) {
    if (error) *error = "cannot open a window with OpenGL 3.3 or GLES 3.0: " + failures;
    return nullptr;
  }
  // A failed multisampled attempt may have left another context or none current.
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // Where the driver refuses vsync, swaps are set not to wait and the pacer alone holds the frame
  // rate.
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
    SDL_GL_SetSwapInterval(0);
  impl->pacer.emplace(FramePacer::SteadyClock(), FrameInterval(impl->window, options.maxFps));

  // get() waits until the meshes are built.
  impl->renderer = std::make_unique<Renderer>(meshes.get());
  std::string message;
  // The message has two uses: with a false result it explains the failure, with a true one it
  // tells why texts cannot be drawn, which is only warned about.
  if (!impl->renderer->Init(impl->gles, options.fontPath, &message)) {
    if (error) *error = "cannot set up drawing: " + message;
    return nullptr;
  }
  if (!message.empty()) Log::Warning(message + " (texts are not drawn)");
  impl->renderer->SetSkipsRepeatedFrames(options.skipRepeatedFrames);
  impl->renderer->SetSoftwareRasteriser(IsSoftwareRenderer());
  impl->UpdateLetterbox();

  std::string audioError;
  // Sound and controllers are optional: if either cannot start, the window opens without it.
  impl->audio = AudioOutput::Shared(&audioError);
  if (!impl->audio) Log::Warning(audioError + " (sounds are off)");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    impl->controllersStarted = true;
    impl->rumble.OpenFirst();
  }
  // Seconds() counts from this moment.
  impl->start = SDL_GetPerformanceCounter();
  return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(std::move(impl)));
}

WindowFrontEnd::WindowFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
WindowFrontEnd::~WindowFrontEnd() = default;

bool WindowFrontEnd::PumpEvents() {
  // Starts the new input frame before any event is handled, so this pump's presses belong to it.
  Input::BeginFrame();
  const bool wasPaused = IsPaused();
  SDL_Event event;
  while (SDL_PollEvent(&event)) impl_->Handle(event);
  // Compared across the whole pump, so a focus lost and regained within it causes no mute.
  if (IsPaused() != wasPaused && impl_->audio) impl_->audio->SetMuted(IsPaused());
  impl_->rumble.Update(Seconds());
  return !impl_->quit;
}

bool WindowFrontEnd::WaitThenPumpEvents(double maxSeconds) {
  // Passing null leaves the event in the queue for PumpEvents to handle. The wait is cut to whole
  // milliseconds: 0.25 s waits up to 250 ms, and less than 1 ms does not wait.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(maxSeconds * 1000));
  return PumpEvents();
}

bool WindowFrontEnd::IsPaused() const {
  return impl_->focusLost || impl_->minimized || impl_->hidden;
}

void WindowFrontEnd::Draw(const Scene& scene) {
  Impl& impl = *impl_;
  impl.MakeCurrent();
  impl.UpdateLetterbox();
  UiFrame ui;
  if (Input::GetPointer()) {
    if (Engine* engine = Engine::Current()) {
      // Looked up anew for each frame, so a button stops looking pressed once the pointer slides
      // off it.
      const Button* button = engine->ButtonAt(Input::PointerPosition());
      if (button && button->Interactable()) ui.pressed = button;
    }
  }
  ui.focused = impl.focused.Get();
  ui.seconds = Seconds();
  impl.renderer->Draw(scene, impl.box, ui);
  impl.drawnScene = &scene;

  impl.fields.clear();
  bool focusShown = false;
  for (const InputField* field : impl.renderer->InputFields()) {
    impl.fields.emplace_back(const_cast<InputField*>(field));
    focusShown = focusShown || field == ui.focused;
  }
  // A field that is no longer shown loses the focus.
  if (ui.focused && !focusShown) {
    // Otherwise typing would go on changing a field the player cannot see.
    impl.focused = nullptr;
    SDL_StopTextInput();
  }
  impl.stats = impl.renderer->Stats();
}

bool WindowFrontEnd::DrewLastFrame() const {
  return impl_->renderer->Drew();
}

bool WindowFrontEnd::ReadFrame(std::vector<std::uint8_t>& rgb, int* width, int* height) {
  impl_->MakeCurrent();
  // A repeated frame was not drawn, and the back buffer holds no frame after a swap.
  if (!impl_->renderer->Drew() && impl_->drawnScene) {
    // Forgetting the last frame keeps the renderer from skipping this one as a repeat.
    impl_->renderer->ForgetLastFrame();
    Draw(*impl_->drawnScene);
  }
  if (!impl_->renderer->ReadPixels(impl_->box, rgb)) return false;
  if (width) *width = impl_->box.windowWidth;
  if (height) *height = impl_->box.windowHeight;
  return true;
}

bool WindowFrontEnd::SaveScreenshot(const std::string& pngPath) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  if (!ReadFrame(rgb, &w, &h)) {
    Log::Warning("screenshot failed: the frame could not be read back");
    return false;
  }
  // The rows are tightly packed with three bytes per pixel, so the stride is w * 3.
  if (!stbi_write_png(pngPath.c_str(), w, h, 3, rgb.data(), w * 3)) {
    Log::Warning("screenshot failed: cannot write " + pngPath);
    return false;
  }
  return true;
}

void WindowFrontEnd::Present() {
  if (!impl_->renderer->Drew()) {
    // A skipped repeat has nothing to swap, but the pacer still has to be told.
    impl_->pacer->FrameNotShown();
    return;
  }
  impl_->MakeCurrent();
  // The driver gets on with the frame while the pacer waits.
  glFlush();
  impl_->pacer->WaitForDeadline();
  SDL_GL_SwapWindow(impl_->window);
  // A swap that does not block (the offscreen driver, some compositors) lets frames pile up
  // in the driver's queue without bound; keep at most one frame in flight.
  if (impl_->inFlight) {
    // Waits for the previous frame, at most 1,000,000,000 ns = 1 s, so a stalled driver cannot
    // hang the game here.
    glClientWaitSync(impl_->inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
    glDeleteSync(impl_->inFlight);
  }
  // Placed after the swap, this fence covers the frame just presented; the next Present waits on
  // it.
  impl_->inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  impl_->pacer->FramePresented();
}

void WindowFrontEnd::Finish() {
  impl_->MakeCurrent();
  glFinish();
}

double WindowFrontEnd::Seconds() const {
  // Ticks divided by ticks per second: 2,500,000 ticks at 1,000,000 per second are 2.5 s.
  return static_cast<double>(SDL_GetPerformanceCounter() - impl_->start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowFrontEnd::PlaySound(std::string_view name) {
  // A sound asked for during a pause is dropped, not played later.
  if (!IsPaused() && impl_->audio) impl_->audio->Play(name);
}

void WindowFrontEnd::SetRumble(HapticPattern pattern) {
  // Uses the same clock as the Update call in PumpEvents, so the pattern's timing is measured
  // consistently.
  impl_->rumble.Play(pattern, Seconds());
}

int WindowFrontEnd::DrawableWidth() const {
  return impl_->box.windowWidth;
}
int WindowFrontEnd::DrawableHeight() const {
  return impl_->box.windowHeight;
}

void WindowFrontEnd::Resize(int width, int height) {
  SDL_SetWindowSize(impl_->window, width, height);
  // Refitted at once so callers need not wait for the resize event; Draw refits again in case the
  // window system applies the size later.
  impl_->UpdateLetterbox();
}

const WindowFrontEnd::FrameStats& WindowFrontEnd::Stats() const {
  return impl_->stats;
}

std::string WindowFrontEnd::ContextDescription() const {
  impl_->MakeCurrent();
  auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

bool WindowFrontEnd::IsGles() const {
  return impl_->gles;
}

// Takes window points with y down, as SDL reports them, and acts at the next PumpEvents.
void WindowFrontEnd::InjectMouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(impl_->window);
  // Any id but SDL_TOUCH_MOUSEID will do; Handle would ignore that one.
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void WindowFrontEnd::InjectMouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(impl_->window);
  e.motion.which = 0;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

// The inverse of Impl::FromWindow, for aiming injected mouse events. With scale 2, box offset (0,
// 100) and a 720 x 1280 drawable, reference (10, 20) is pixel (20, 1280 - 140 = 1140); in a 360 x
// 640 point window that is (10, 570).
glm::vec2 WindowFrontEnd::WindowPointOf(glm::vec2 reference) const {
  const Letterbox& box = impl_->box;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  const float drawableX = reference.x * box.scale + static_cast<float>(box.x);
  const float drawableY =
      static_cast<float>(box.windowHeight) - (reference.y * box.scale + static_cast<float>(box.y));
  return {drawableX * static_cast<float>(std::max(ww, 1)) / static_cast<float>(box.windowWidth),
          drawableY * static_cast<float>(std::max(wh, 1)) / static_cast<float>(box.windowHeight)};
}

// The hook runs after an edit by typed text or Backspace, not when other code sets a field's text.
// A new hook replaces the old one.
void WindowFrontEnd::SetTypingHook(std::function<void(const InputField& field)> hook) {
  impl_->typed = std::move(hook);
}

// Position is given as fractions of the window, 0 to 1. A press and its release need the same
// fingerId, or the release is ignored.
void WindowFrontEnd::InjectFinger(long long fingerId, float x, float y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
  e.tfinger.fingerId = fingerId;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = down ? 1.0f : 0.0f;
  SDL_PushEvent(&e);
}

// The reverse of KeyOf; a key without a code here pushes nothing.
void WindowFrontEnd::InjectKey(Key key) {
  SDL_Keycode code = SDLK_UNKNOWN;
  switch (key) {
    case Key::V:
      code = SDLK_v;
      break;
    case Key::Space:
      code = SDLK_SPACE;
      break;
    case Key::Escape:
      code = SDLK_ESCAPE;
      break;
    case Key::Return:
      code = SDLK_RETURN;
      break;
    case Key::Backspace:
      code = SDLK_BACKSPACE;
      break;
    default:
      return;
  }
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(impl_->window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = code;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
  SDL_PushEvent(&e);
}

void WindowFrontEnd::InjectText(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(impl_->window);
  // The event holds a small fixed array, so longer text is cut; send it in short pieces.
  SDL_strlcpy(e.text.text, text.c_str(), sizeof(e.text.text));
  SDL_PushEvent(&e);
}

void WindowFrontEnd::InjectFocus(bool focused) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // OnWindowEvent ignores events whose id is not this window's.
  e.window.windowID = SDL_GetWindowID(impl_->window);
  e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
}

void WindowFrontEnd::InjectQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

}  // namespace dt
