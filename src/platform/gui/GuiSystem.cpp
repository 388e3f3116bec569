/*
 * Runs a Dear ImGui frame around the game's OnGui calls and turns those calls into recorded
 * entries and drawn shapes. BeginGui clears the record and, once a context exists, opens one
 * borderless window over the whole display; the Gui functions then find the system through the
 * calling engine, append to the record and draw into that window; EndGui adds the canvases
 * underneath and submits the result. The shared state lives in Impl, where inFrame tells whether
 * drawing is possible and backends whether a real window receives it. Recording goes on without
 * either, so GUI calls can be inspected with no graphics.
 */
#include "platform/gui/GuiSystem.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui_stdlib.h>
#include <stb_image.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/gui/GuiImpl.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStoreSystem.h"

namespace {

// Fonts are rasterised once, large, and drawn at any size from the atlas.
constexpr float kFontPixels = 48.0f;
// Used when a style's fontSize is zero or negative.
constexpr float kDefaultGuiFontPixels = 13.0f;
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Tried in this order; the first file that exists and loads becomes the icon font.
constexpr const char* kIconFonts[] = {
    "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
    "/usr/share/fonts/opentype/font-awesome/FontAwesome.otf",
};
// Basic Latin, Latin-1 and Latin Extended-A (Turkish letters), dashes, quotes, bullets.
constexpr ImWchar kTextRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC, 0};
// ImGui reads ranges as inclusive first and last pairs, and the closing 0 ends the list.
constexpr ImWchar kIconRanges[] = {0xf000, 0xf2ff, 0};

// Adds one font file to the atlas, or logs the reason and returns null so that the caller can
// choose a substitute. The ranges array has to outlive the atlas, because ImGui keeps the pointer
// and does not copy the values; the constants above meet this.
ImFont* LoadFont(ImFontAtlas& atlas, const char* path, const ImWchar* ranges, const char* what) {
    // The error_code form reports an unreadable path as "not a file" instead of throwing.
    std::error_code ec;
    // Checked before ImGui sees the path, since its loader asserts on a file it cannot open.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Line(std::string("GUI: ") + what + " font " + path +
                  " not found, using the built-in font");
        return nullptr;
    }
    ImFontConfig config;
    // One sample per pixel keeps the atlas small, which matters at this glyph size. With snapping
    // off, glyph advances keep their fractions, so spacing stays even when text is scaled down.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = false;
    ImFont* font = atlas.AddFontFromFileTTF(path, kFontPixels, &config, ranges);
    if (!font)
        Log::Line(std::string("GUI: ") + what + " font " + path +
                  " could not be read, using the built-in font");
    return font;
}

}  // namespace

// Makes the ImGui context and its fonts without touching the graphics API, so it serves both
// windowed and offscreen use. A second call does nothing, which lets BeginGui call it after
// StartOffscreen.
void GuiSystem::Impl::CreateContext() {
    if (context) return;
    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from keeping its settings and log files in the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();

    ImFontAtlas& atlas = *io.Fonts;
    fonts.regular = LoadFont(atlas, kRegularFont, kTextRanges, "text");
    // The built-in font guarantees a regular font from here on. Bold and icons may stay null, and
    // FontFor falls back to regular when bold is missing.
    if (!fonts.regular) fonts.regular = atlas.AddFontDefault();
    fonts.bold = LoadFont(atlas, kBoldFont, kTextRanges, "bold text");
    for (const char* path : kIconFonts) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        fonts.icons = LoadFont(atlas, path, kIconRanges, "icon");
        if (fonts.icons) break;
    }
    if (!fonts.icons) Log::Line("GUI: no icon font found; icons are left out");
    // Rasterises on the CPU now. Without a renderer backend nothing else would build the atlas,
    // and NewFrame needs it built.
    atlas.Build();
}

// Connects the context to the window and OpenGL. Either both backends run or neither does:
// backends turns true only at the end. After a failure the context remains, so BeginGui still lays
// frames out as it does offscreen.
void GuiSystem::Impl::InitBackends(GraphicsContext* gc) {
    if (backends || !gc || !context) return;
    ImGui::SetCurrentContext(context);
    auto* window = static_cast<SDL_Window*>(gc->sdlWindow());
    if (!ImGui_ImplSDL2_InitForOpenGL(window, gc->glContext())) {
        Log::Line("GUI: the SDL backend did not start; nothing is drawn");
        return;
    }
    if (!ImGui_ImplOpenGL3_Init(gc->glslVersion())) {
        // Undoes the half that did start, so Shutdown, which looks only at backends, has nothing
        // left over to stop.
        ImGui_ImplSDL2_Shutdown();
        Log::Line("GUI: the OpenGL backend did not start; nothing is drawn");
        return;
    }
    backends = true;
    // Drawing code gets its textures through this callback. It is set only now because LoadPicture
    // needs a working OpenGL context, and it captures this, so Shutdown clears it.
    fonts.picture = [this](std::string_view file) { return LoadPicture(file); };
}

// Returns the texture for a picture file, loading it at first use and caching it under the exact
// path text. Two spellings of one path therefore make two textures.
unsigned GuiSystem::Impl::LoadPicture(std::string_view file) {
    const std::string path(file);
    if (auto it = pictures.find(path); it != pictures.end()) return it->second;
    int w = 0, h = 0, channels = 0;
    // The last argument forces four channels, matching the GL_RGBA upload below whatever the file
    // holds.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Line("GUI: cannot read the picture " + path);
        // The failure is cached as 0 too, so a missing picture is logged once and not read from
        // disk again each frame.
        pictures[path] = 0;
        return 0;
    }
    // Remembers the bound texture and puts it back after the upload, because this can run in the
    // middle of a frame where other code relies on the binding.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    stbi_image_free(pixels);
    pictures[path] = texture;
    return texture;
}

// Tears down in reverse order of start-up and may be called repeatedly, as a null context ends it
// at once. With backends running, the OpenGL context must still be current, because textures are
// deleted here.
void GuiSystem::Impl::Shutdown() {
    if (!context) return;
    ImGui::SetCurrentContext(context);
    // An open frame is closed without rendering before the context goes away.
    if (inFrame) ImGui::EndFrame();
    inFrame = false;
    if (backends) {
        for (const auto& [path, texture] : pictures) {
            const GLuint t = texture;
            // Skips the 0 entries that stand for pictures that failed to load.
            if (t) glDeleteTextures(1, &t);
        }
        pictures.clear();
        fonts.picture = nullptr;
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        backends = false;
    }
    ImGui::DestroyContext(context);
    context = nullptr;
}

// Scale from screen pixels to ImGui display units, which differ on high-density displays. A
// 1920x1080 screen with a 960x540 display gives {0.5, 0.5}. A screen without a size gives {1, 1},
// avoiding a division by zero. The right ImGui context must be current.
ImVec2 GuiSystem::Impl::pixelToDisplay() const {
    const ImGuiIO& io = ImGui::GetIO();
    if (Screen::width() <= 0 || Screen::height() <= 0) return {1, 1};
    return {io.DisplaySize.x / static_cast<float>(Screen::width()),
            io.DisplaySize.y / static_cast<float>(Screen::height())};
}

GuiSystem::GuiSystem() : impl_(std::make_unique<Impl>()) {}

GuiSystem::~GuiSystem() {
    impl_->Shutdown();
}

bool GuiSystem::drawing() const {
    return impl_->backends;
}

// The next BeginGui finds the context and lays out frames even with no window. If a window is
// available then, the backends are still started on the same context.
void GuiSystem::StartOffscreen() {
    impl_->CreateContext();
}

// Events that arrive before the first windowed BeginGui are dropped, since the backends start
// there.
void GuiSystem::FeedSdlEvent(const void* sdlEvent) {
    if (!impl_->backends || !sdlEvent) return;
    ImGui::SetCurrentContext(impl_->context);
    ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

// Opens the frame. Per-frame state is reset before the context check, so a tint or skin left by
// the last frame does not carry over and the record starts empty even with no graphics.
void GuiSystem::BeginGui(Scene&) {
    Impl& im = *impl_;
    Gui::color = Color::White();
    Gui::skin = nullptr;
    im.calls.clear();
    GraphicsContext* window = engine() ? engine()->graphics : nullptr;
    if (!im.triedGraphics && window) {
        // Set before the attempt, so a failed start is not repeated and logged every frame. While
        // the engine has no graphics the flag stays false and the next frame looks again.
        im.triedGraphics = true;
        im.CreateContext();
        im.InitBackends(window);
    }
    if (!im.context) return;
    ImGui::SetCurrentContext(im.context);
    ImGuiIO& io = ImGui::GetIO();
    if (im.backends) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = {static_cast<float>(Screen::width()),
                          static_cast<float>(Screen::height())};
        // ImGui requires a positive time step after its first frame, so a zero step is replaced by
        // a sixtieth of a second.
        io.DeltaTime = Time::unscaledDeltaTime() > 0 ? Time::unscaledDeltaTime() : 1.0f / 60.0f;
    }
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(io.DisplaySize);
    // Begin reads both values, so they are pushed before it and can be popped right after. Without
    // them the window would clip or outline content at the screen's edges.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##gui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoMove);
    ImGui::PopStyleVar(2);
    im.inFrame = true;
}

// Closes the frame that BeginGui opened. The save notice comes first because Label draws into the
// window, which is gone after End.
void GuiSystem::EndGui(Scene& scene) {
    Impl& im = *impl_;
    // While progress cannot reach the disk the player is told, over everything else.
    if (const SettingsStoreSystem* store =
            engine() ? engine()->Get<SettingsStoreSystem>() : nullptr) {
        const std::string notice = SaveNoticeText(store->saveProblem());
        if (!notice.empty()) {
            GuiStyle style;
            style.fontSize = 18;
            style.alignment = TextAnchor::UpperCenter;
            style.textColor = {1.0f, 0.82f, 0.3f, 1.0f};
            style.bold = true;
            // On a 1280 px wide screen this box spans 0 to 1280 across and 8 to 36 down, so the
            // text is centred near the top edge.
            Gui::Label({0.0f, 8.0f, static_cast<float>(Screen::width()), 28.0f}, notice, style);
        }
    }
    if (!im.context || !im.inFrame) return;
    ImGui::SetCurrentContext(im.context);
    // The UI canvases go under everything the GUI pass drew.
    if (drawUi)
        gui_detail::DrawCanvases(scene, *ImGui::GetBackgroundDrawList(), im.fonts,
                                 im.pixelToDisplay());
    ImGui::End();
    ImGui::Render();
    im.inFrame = false;
    const FramePresenter* presenter = engine() ? engine()->Get<FramePresenter>() : nullptr;
    // Only the OpenGL submission is skipped when the UI is off or the presenter does not want this
    // frame. The layout has already been finished, so ImGui's state and the vertex count stay
    // current.
    if (im.backends && drawUi && (!presenter || presenter->FrameWanted()))
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// ImGui's draw data is valid from Render until the next NewFrame, so a call between BeginGui and
// EndGui returns 0.
int GuiSystem::lastFrameVertexCount() const {
    if (!impl_->context) return 0;
    ImGui::SetCurrentContext(impl_->context);
    const ImDrawData* data = ImGui::GetDrawData();
    return data && data->Valid ? data->TotalVtxCount : 0;
}

// ---------------------------------------------------------------------------------------
// The immediate-mode calls.

namespace {

// The Gui functions are static and hold no system, so they look it up through the engine that is
// calling game code now. Null means no engine or no GUI system.
GuiSystem* CallingGui() {
    Engine* engine = EngineCall::engine();
    return engine ? engine->Get<GuiSystem>() : nullptr;
}

// Returns the state whether or not a frame is open, which lets callers record first and then test
// inFrame themselves.
GuiSystem::Impl* ActiveFrame() {
    GuiSystem* gui = CallingGui();
    if (!gui) return nullptr;
    GuiSystem::Impl& im = gui->impl();
    return &im;
}

struct DisplayBox {
    ImVec2 min, max;
};

// Converts a rectangle to opposite corners in display units. At a scale of 0.5, x 100 with width
// 200 becomes 50 to 150. The y axis is not flipped, so it grows downwards as in ImGui.
DisplayBox ToDisplay(const GuiSystem::Impl& im, Rect r) {
    const ImVec2 s = im.pixelToDisplay();
    return {{r.x * s.x, r.y * s.y}, {(r.x + r.width) * s.x, (r.y + r.height) * s.y}};
}

// Only the vertical scale applies, so glyphs keep their proportions if the two scales differ.
float FontPixels(const GuiSystem::Impl& im, const GuiStyle& style) {
    const float px =
        style.fontSize > 0 ? static_cast<float>(style.fontSize) : kDefaultGuiFontPixels;
    return px * im.pixelToDisplay().y;
}

ImFont* FontFor(const GuiSystem::Impl& im, const GuiStyle& style) {
    ImFont* f = style.bold && im.fonts.bold ? im.fonts.bold : im.fonts.regular;
    return f ? f : ImGui::GetFont();
}

// Stores copies of the text and style with the tint in force, so an entry stays valid after the
// caller's strings are gone.
void Record(GuiSystem::Impl& im, GuiCall::Kind kind, Rect rect, std::string_view text,
            const GuiStyle& style) {
    im.calls.push_back({kind, rect, std::string(text), style, Gui::color});
}

// Static because Button holds a reference to the style for the whole call.
const GuiStyle& DefaultButtonStyle() {
    static const GuiStyle style{.alignment = TextAnchor::MiddleCenter};
    return style;
}

}  // namespace

// Records the label even with no open frame; only the drawing depends on one.
void Gui::Label(Rect rect, std::string_view text, const GuiStyle& style) {
    GuiSystem::Impl* im = ActiveFrame();
    if (!im) return;
    Record(*im, GuiCall::Kind::Label, rect, text, style);
    if (!im->inFrame) return;
    const DisplayBox box = ToDisplay(*im, rect);
    gui_detail::DrawText(*ImGui::GetWindowDrawList(), FontFor(*im, style), FontPixels(*im, style),
                         text, box.min, box.max, style.alignment,
                         gui_detail::ToImColor(style.textColor * Gui::color), false);
}

// Returns true in the frame the pointer is released over the button after being pressed on it. An
// explicit skin wins over Gui::skin, which wins over the default style.
bool Gui::Button(Rect rect, std::string_view text, const GuiStyle* skin) {
    GuiSystem::Impl* im = ActiveFrame();
    if (!im) return false;
    const GuiStyle& style = skin ? *skin : (Gui::skin ? *Gui::skin : DefaultButtonStyle());
    Record(*im, GuiCall::Kind::Button, rect, text, style);
    // An empty rectangle is recorded but not laid out, because ImGui asserts on an invisible
    // button of zero size.
    if (!im->inFrame || rect.width <= 0 || rect.height <= 0) return false;
    const DisplayBox box = ToDisplay(*im, rect);
    // The call's position in the record is its id: the third GUI call of the frame gets 3. A
    // button therefore keeps its pressed state only while the same number of calls comes before it
    // from frame to frame.
    ImGui::PushID(static_cast<int>(im->calls.size()));
    ImGui::SetCursorScreenPos(box.min);
    const bool clicked =
        ImGui::InvisibleButton("##button", {box.max.x - box.min.x, box.max.y - box.min.y});
    // Under a full-screen layer (a full-screen ad) no button reacts.
    Engine* engine = EngineCall::engine();
    const InputSystem* input = engine ? engine->Get<InputSystem>() : nullptr;
    const bool covered = input && input->pointerHeld();
    // Asks about the last item, so it has to come before another item is submitted.
    const bool held = ImGui::IsItemActive() && !covered;
    ImGui::PopID();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const Color back = (held ? style.pressedColor : style.backgroundColor) * Gui::color;
    gui_detail::DrawSprite(list, im->fonts,
                           style.background.empty() ? "roundedRect" : style.background, box.min,
                           box.max, gui_detail::ToImColor(back));
    gui_detail::DrawText(list, FontFor(*im, style), FontPixels(*im, style), text, box.min, box.max,
                         style.alignment, gui_detail::ToImColor(style.textColor * Gui::color),
                         true);
    return clicked && !covered;
}

// Takes the text by value and returns it with this frame's edits, so the caller must store the
// result and pass it back next frame. When nothing can be laid out the text comes back unchanged.
std::string Gui::TextField(Rect rect, std::string text, const GuiStyle* style) {
    GuiSystem::Impl* im = ActiveFrame();
    if (!im) return text;
    const GuiStyle& s = style ? *style : GuiStyle{};
    Record(*im, GuiCall::Kind::TextField, rect, text, s);
    if (!im->inFrame || rect.width <= 0 || rect.height <= 0) return text;
    const DisplayBox box = ToDisplay(*im, rect);
    ImFont* font = FontFor(*im, s);
    const float size = FontPixels(*im, s);
    ImGui::PushID(static_cast<int>(im->calls.size()));
    ImGui::SetCursorScreenPos(box.min);
    ImGui::PushFont(font);
    // ImGui scales fonts per window, so the wanted size is expressed as a ratio: 24 units from a
    // 48-pixel font is 0.5. It is set back to 1 below, or later widgets would inherit it.
    ImGui::SetWindowFontScale(size / font->FontSize);
    // Vertical padding centres the line: a box 40 high with text 20 high gets 10 above and below.
    // It is held at 0 when the text is taller than the box.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        {4.0f, std::max(0.0f, (box.max.y - box.min.y - size) * 0.5f)});
    ImGui::PushStyleColor(ImGuiCol_Text, gui_detail::ToImColor(s.textColor * Gui::color));
    ImGui::SetNextItemWidth(box.max.x - box.min.x);
    ImGui::InputText("##field", &text);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    ImGui::PopID();
    return text;
}

void Gui::DrawTexture(Rect rect, std::string_view texture) {
    GuiSystem::Impl* im = ActiveFrame();
    if (!im) return;
    Record(*im, GuiCall::Kind::Texture, rect, texture, GuiStyle{});
    if (!im->inFrame) return;
    const DisplayBox box = ToDisplay(*im, rect);
    gui_detail::DrawSprite(*ImGui::GetWindowDrawList(), im->fonts, texture, box.min, box.max,
                           gui_detail::ToImColor(Gui::color));
}

// The reference stays usable, but its contents are replaced at the next BeginGui. Without a GUI
// system it refers to a shared empty list.
const std::vector<GuiCall>& Gui::FrameCalls() {
    static const std::vector<GuiCall> kNone;
    GuiSystem* gui = CallingGui();
    return gui ? gui->impl().calls : kNone;
}

// ---------------------------------------------------------------------------------------

std::string FieldCodec<GuiStyle>::Read(const Json& j, GuiStyle& out, LoadContext& ctx) {
    // Reads a style over the values already in out: absent members keep them and unknown ones are
    // ignored. The first bad member ends the read with its name before the message, and members
    // read before it stay changed.
    if (!j.is_object())
        return "expected a GUI style {\"fontSize\": 20, \"textColor\": [r, g, b, a], …}";
    struct Member {
        const char* name;
        std::string (*read)(const Json&, GuiStyle&, LoadContext&);
    };
    // One row per field, so a new style field needs a row here and a line in Write.
    static const Member kMembers[] = {
        {"fontSize", [](const Json& v, GuiStyle& s,
                        LoadContext& c) { return FieldCodec<int>::Read(v, s.fontSize, c); }},
        {"alignment",
         [](const Json& v, GuiStyle& s, LoadContext& c) {
             return FieldCodec<TextAnchor>::Read(v, s.alignment, c);
         }},
        {"textColor", [](const Json& v, GuiStyle& s,
                         LoadContext& c) { return FieldCodec<Color>::Read(v, s.textColor, c); }},
        {"bold", [](const Json& v, GuiStyle& s,
                    LoadContext& c) { return FieldCodec<bool>::Read(v, s.bold, c); }},
        {"background",
         [](const Json& v, GuiStyle& s, LoadContext& c) {
             return FieldCodec<std::string>::Read(v, s.background, c);
         }},
        {"backgroundColor",
         [](const Json& v, GuiStyle& s, LoadContext& c) {
             return FieldCodec<Color>::Read(v, s.backgroundColor, c);
         }},
        {"pressedColor",
         [](const Json& v, GuiStyle& s, LoadContext& c) {
             return FieldCodec<Color>::Read(v, s.pressedColor, c);
         }},
    };
    for (const Member& m : kMembers) {
        if (const Json* v = json_view::Member(j, m.name)) {
            std::string err = m.read(*v, out, ctx);
            if (!err.empty()) return std::string(m.name) + ": " + err;
        }
    }
    return {};
}

void FieldCodec<GuiStyle>::Write(const GuiStyle& s, Json& out) {
    out = Json::object();
    out["fontSize"] = s.fontSize;
    // The alignment is stored as its number, so reordering TextAnchor would change the meaning of
    // saved styles.
    out["alignment"] = static_cast<int>(s.alignment);
    FieldCodec<Color>::Write(s.textColor, out["textColor"]);
    out["bold"] = s.bold;
    out["background"] = s.background;
    FieldCodec<Color>::Write(s.backgroundColor, out["backgroundColor"]);
    FieldCodec<Color>::Write(s.pressedColor, out["pressedColor"]);
}
