// zandolin-editor: the stage editor's program entry. It owns the window, the
// renderer and Dear ImGui's SDL backends, and turns keys into commands.

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorUi.h"
#include "zandolin/formats/GameFiles.h"

namespace {

// Exit codes are distinct so that a calling script can tell a stage that would not open (1) from a
// bad command line or data folder (2) and from a missing display or window (3).
constexpr int kExitOk = 0;
constexpr int kExitCannotOpen = 1;
constexpr int kExitBadCommandLine = 2;
constexpr int kExitNoDisplay = 3;

const char* const kUsage =
    "Usage: zandolin-editor [--data DIR] [--stage N | --new N]\n"
    "\n"
    "Opens stage N of the data folder DIR (default: the current folder) in the\n"
    "stage editor, or starts a new stage N there.\n"
    "\n"
    "  --data DIR   the game's data folder\n"
    "  --stage N    the stage to open (default 1)\n"
    "  --new N      a new stage N (saved as MapN.txt and EnemyN.txt)\n"
    "  --size WxH   the window's size (default 1280x800)\n"
    "  --help       this text\n";

// Lends the editor its textures as untyped pointers, so the editor's own code needs no SDL types.
// The renderer is borrowed: it must outlive this object and every texture made through it.
class SdlTextures final : public zandolin::editor::TextureStore {
 public:
  explicit SdlTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  // With a null reuse a texture is created; otherwise the given one is overwritten in place. A
  // reused texture keeps the size it was created with, so width and height must match that first
  // upload. Returns null when SDL cannot create one.
  void* Upload(const std::vector<uint32_t>& argb, int width, int height, void* reuse) override {
    auto* texture = static_cast<SDL_Texture*>(reuse);
    if (texture == nullptr) {
      texture =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
      if (texture == nullptr) {
        return nullptr;
      }
      // Set once at creation, as the mode stays with the texture; it lets pixels with an alpha
      // below 255 show what lies under them.
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    // The last argument is the length of a row in bytes, at four bytes a pixel: a row 800 pixels
    // wide takes 3200. argb must hold width * height pixels.
    SDL_UpdateTexture(texture, nullptr, argb.data(), width * 4);
    return texture;
  }
  void Free(void* texture) override { SDL_DestroyTexture(static_cast<SDL_Texture*>(texture)); }

 private:
  SDL_Renderer* renderer_;
};

// True only when the whole text is one number: "12" passes, while "", "12x", "+12" and a number
// too large for an int fail. After "12x" value already holds 12, so callers must not use it once
// this returns false.
bool ParseNumber(const std::string& text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir;
  zandolin::editor::EditorStart start;
  int width = 1280;
  int height = 800;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (a == "--data" && hasValue) {
      // Steps over the value as well, so the loop does not read it as an option of its own.
      dataDir = args[++i];
    } else if ((a == "--stage" || a == "--new") && hasValue && ParseNumber(args[i + 1], start.Stage) &&
               start.Stage >= 1) {
      // Both options fill the same Stage, so the last one given wins: "--stage 3 --new 5" starts a
      // new stage 5.
      start.NewStage = a == "--new";
      ++i;
    } else if (a == "--size" && hasValue && args[i + 1].find('x') != std::string::npos &&
               ParseNumber(args[i + 1].substr(0, args[i + 1].find('x')), width) &&
               ParseNumber(args[i + 1].substr(args[i + 1].find('x') + 1), height) && width >= 640 &&
               height >= 480) {
      // "1280x800" splits at the x into 1280 and 800. A size under 640 by 480, a capital X or a
      // missing half fails the condition and ends in the message below.
      ++i;
    } else {
      std::fprintf(stderr, "zandolin-editor: cannot follow \"%s\"\n\n%s", a.c_str(), kUsage);
      return kExitBadCommandLine;
    }
  }
  if (!dataDir.empty()) {
    std::error_code ec;
    // Done before the editor exists, because it opens stages and writes replays relative to the
    // current folder.
    std::filesystem::current_path(dataDir, ec);
    if (ec) {
      std::fprintf(stderr, "zandolin-editor: %s: cannot change into the data folder: %s\n", dataDir.c_str(),
                   ec.message().c_str());
      return kExitBadCommandLine;
    }
  }

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zandolin-editor: no display: %s\n", SDL_GetError());
    return kExitNoDisplay;
  }
  SDL_Window* window = SDL_CreateWindow("Zandolin stage editor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  // A null window skips this call, so both failures meet in the one check further down. With
  // vertical sync, presenting a frame also paces the main loop.
  SDL_Renderer* renderer =
      window == nullptr
          ? nullptr
          : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Machines without a usable accelerated driver still get a window, drawn by the processor.
  if (renderer == nullptr && window != nullptr) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    // The message is fetched before the clean-up calls, which could replace it.
    std::fprintf(stderr, "zandolin-editor: cannot open a window: %s\n", SDL_GetError());
    if (window != nullptr) {
      SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return kExitNoDisplay;
  }

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // Stops Dear ImGui from leaving its imgui.ini in the current folder, which by now may be the
  // game's data folder.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  // Both backends keep their state in the current ImGui context, so they start after it is created
  // and are shut down before it is destroyed.
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  ImGui_ImplSDLRenderer_Init(renderer);

  int status = kExitOk;
  {
    // The inner scope ends the editor before the renderer goes: its destructor frees textures
    // through this store. Locals die in reverse order, so the editor must stay declared after
    // textures and files.
    SdlTextures textures(renderer);
    zandolin::formats::GameFiles files;
    zandolin::editor::Editor editor(textures, files);
    std::string error;
    // A failed start does not return here. It sets the status, which keeps the loop from running,
    // and falls through to the shared clean-up.
    if (!editor.Start(start, error)) {
      // The error may be a list with a newline after each problem, so one is added only where the
      // text lacks it.
      std::fprintf(stderr, "zandolin-editor: %s%s", error.c_str(),
                   error.empty() || error.back() != '\n' ? "\n" : "");
      status = kExitCannotOpen;
    }
    while (status == kExitOk && !editor.Done()) {
      SDL_Event event;
      // Idle until something happens; a change redraws the stage in pieces,
      // so a short timeout keeps those coming.
      if (SDL_WaitEventTimeout(&event, editor.Animating() ? 4 : 50) != 0) {
        // Empties the whole queue before drawing, so a burst of mouse motion costs one frame and
        // not one per event.
        do {
          ImGui_ImplSDL2_ProcessEvent(&event);
          if (event.type == SDL_QUIT ||
              (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // Only a request: the loop ends once Done() says so, which with unsaved changes waits
            // for the user's answer.
            editor.RequestClose();
          }
          // Key events also come from a held key's repeat, so holding Ctrl+Z keeps undoing. While
          // a text field has the keyboard, the keys reach ImGui alone; otherwise Delete would
          // remove the selection while a name is being corrected.
          if (event.type == SDL_KEYDOWN && !editor.TypingText()) {
            const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
            const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            switch (event.key.keysym.sym) {
              case SDLK_s:
                if (ctrl) editor.Run(zandolin::editor::Command::Save);
                break;
              case SDLK_z:
                if (ctrl)
                  editor.Run(shift ? zandolin::editor::Command::Redo : zandolin::editor::Command::Undo);
                break;
              case SDLK_y:
                if (ctrl) editor.Run(zandolin::editor::Command::Redo);
                break;
              case SDLK_c:
                if (ctrl) editor.Run(zandolin::editor::Command::Copy);
                break;
              case SDLK_v:
                if (ctrl) editor.Run(zandolin::editor::Command::Paste);
                break;
              case SDLK_DELETE:
                // Plain Delete removes the selected objects; with Ctrl it takes out columns of the
                // stage, and with Ctrl and Shift rows.
                if (ctrl) {
                  editor.Run(shift ? zandolin::editor::Command::RemoveRows
                                   : zandolin::editor::Command::RemoveColumns);
                } else {
                  editor.Run(zandolin::editor::Command::Delete);
                }
                break;
              case SDLK_INSERT:
                editor.Run(shift ? zandolin::editor::Command::InsertRows
                                 : zandolin::editor::Command::InsertColumns);
                break;
              case SDLK_HOME:
                editor.Run(zandolin::editor::Command::ViewBallStart);
                break;
              case SDLK_END:
                editor.Run(zandolin::editor::Command::ViewGoal);
                break;
              case SDLK_BACKSPACE:
                editor.Run(zandolin::editor::Command::Delete);
                break;
              case SDLK_F5:
                editor.Run(zandolin::editor::Command::TestFromStart);
                break;
              case SDLK_F6:
                editor.Run(zandolin::editor::Command::TestFromPointer);
                break;
              case SDLK_F7:
                editor.Run(zandolin::editor::Command::Prove);
                break;
              // Taken from the events, not from the key state: a press and
              // release between two frames still counts.
              case SDLK_ESCAPE:
                editor.Run(zandolin::editor::Command::Back);
                break;
              case SDLK_RETURN:
              case SDLK_KP_ENTER:
                editor.Run(zandolin::editor::Command::Confirm);
                break;
              default:
                break;
            }
          }
        } while (SDL_PollEvent(&event) != 0);
      }
      ImGui_ImplSDLRenderer_NewFrame();
      // Writes ImGui's pointer position, so the correction below has to come after it and before
      // ImGui::NewFrame, which reads that position.
      ImGui_ImplSDL2_NewFrame();
      // The backend asks for the pointer's place on the whole screen, which
      // X keeps stale while the pointer is moved by XTest (xdotool); the
      // window's own pointer position follows its motion events.
      if (SDL_GetMouseFocus() == window) {
        int mx = 0;
        int my = 0;
        (void)SDL_GetMouseState(&mx, &my);
        ImGui::GetIO().MousePos = ImVec2(static_cast<float>(mx), static_cast<float>(my));
      }
      ImGui::NewFrame();
      // Widgets may be submitted only between NewFrame and Render, so all of the editor's drawing
      // happens in this call.
      editor.Frame();
      ImGui::Render();
      SDL_SetRenderDrawColor(renderer, 30, 30, 30, 255);
      SDL_RenderClear(renderer);
      ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
      SDL_RenderPresent(renderer);
    }
  }
  // Taken down in the reverse order of set-up: the backends need the context, and the renderer
  // backend's textures need the renderer.
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
