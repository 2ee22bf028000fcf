/*
 * Turns JSON nodes into objects in two passes: the first creates the objects and components of a
 * file and queues the components' fields, the second hands the queue to Serialize, so a reference
 * may name an object that comes later in the file. A node that names a template copies a stored
 * hierarchy, which is loaded through the same two passes on first use and cached by path. Faults
 * are logged with file and object path, and building goes on with what is left. Component types
 * and layer names have to be registered before a build that uses them.
 */
#include "core/content.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/bounded_json.h"
#include "core/log.h"
#include "store/file_io.h"

namespace eng {

// ---- registry ----

namespace {
// Built on the first call, so a Register that runs during another source file's static
// initialisation still finds a constructed map.
std::map<std::string, ComponentRegistry::Factory>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory> m;
    return m;
}
}  // namespace

// Registering a type again replaces its earlier factory.
void ComponentRegistry::Register(const std::string& type, Factory f) { Factories()[type] = std::move(f); }

// Returns null for an unregistered type; Node turns that into an error and skips the component.
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) {
    auto it = Factories().find(type);
    return it == Factories().end() ? nullptr : it->second();
}

// ---- layers ----

namespace {
std::string* LayerNames() {
    static std::string names[32] = {"Default"};
    return names;
}
}  // namespace

// Scans upward, so if two layers share a name the lower number is returned.
int Layers::NameToLayer(const std::string& name) {
    for (int i = 0; i < 32; ++i)
        if (LayerNames()[i] == name) return i;
    return -1;
}
const std::string& Layers::LayerToName(int layer) {
    // Static because a reference is returned: an out-of-range layer needs a string that outlives
    // the call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? LayerNames()[layer] : none;
}
void Layers::Define(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) LayerNames()[layer] = name;
}

// ---- building ----

namespace {

std::string& RootDir() {
    static std::string dir = "content";
    return dir;
}

// Holds the Prefab records by template path, without the content folder. The root objects belong
// to the world, so an entry can outlast its root; LoadPrefab checks for that before using one.
std::map<std::string, std::unique_ptr<Prefab>>& PrefabCache() {
    static std::map<std::string, std::unique_ptr<Prefab>> c;
    return c;
}

// The templates being built right now, outermost first: a template is cached only once built, so
// one that includes itself would otherwise load itself again until the stack runs out.
std::vector<std::string>& TemplatesBuilding() {
    static std::vector<std::string> paths;
    return paths;
}

// With the default folder, "Characters/Guard" becomes "content/Characters/Guard.json".
std::string TemplateFile(const std::string& path) { return RootDir() + "/" + path + ".json"; }

// "" when building `path` here is fine; else why not, as "<its file>: prefab: includes itself
// through B -> A", naming the template that comes back round and the way it does.
std::string IncludeCycle(const std::string& path) {
    // With A, B and C being built and C including B, the search stops at B and the message reads
    // "content/B.json: prefab: includes itself through C -> B".
    const std::vector<std::string>& building = TemplatesBuilding();
    auto it = std::find(building.begin(), building.end(), path);
    if (it == building.end()) return {};
    std::string msg = TemplateFile(path) + ": prefab: includes itself";
    // The match is the innermost template, so it includes itself directly and there is no route to
    // list.
    if (++it == building.end()) return msg;
    msg += " through ";
    for (; it != building.end(); ++it) msg += *it + " -> ";
    return msg + path;
}

// Every key an object node may have; anything else is a typing slip worth reporting.
constexpr std::string_view kNodeKeys[] = {"name",  "id",    "tag",        "layer",    "active", "position",
                                          "euler", "scale", "components", "children", "prefab", "overrides"};
constexpr std::string_view kOverrideKeys[] = {"path", "component", "fields"};

// State of building one file. A template included from it is built by a Builder of its own, so ids
// and root names do not cross between files.
struct Builder {
    World& world;
    std::string file;
    std::vector<Object*> roots;
    // Keys are stored without the leading "#" that references carry.
    std::unordered_map<std::string, Object*> ids;
    struct Pending {
        Component* component;
        // Borrowed from the parsed document, which must therefore stay alive and unchanged until
        // ReadFields has run.
        const Json* fields;
        bool overriding;  // a copy's overrides, not all of its fields
    };
    // Runs parallel to wheres: entry i of one belongs to entry i of the other, so push to both or
    // to neither.
    std::vector<Pending> pending;
    std::vector<std::string> wheres;
    int errors = 0;

    void Error(const std::string& where, const std::string& msg) {
        ++errors;
        Log::Error("%s: %s: %s", file.c_str(), where.c_str(), msg.c_str());
    }

    template <size_t N>
    void UnknownKeys(const Json& n, const std::string_view (&known)[N], const std::string& where, const std::string& prefix) {
        // The prefix places a nested key: a stray "pth" in the first override is reported as
        // "overrides[0].pth: unknown key".
        for (auto it = n.begin(); it != n.end(); ++it) {
            bool found = false;
            for (std::string_view k : known) found = found || k == it.key();
            if (!found) Error(where, prefix + it.key() + ": unknown key");
        }
    }

    // Walks up to the topmost parent and puts each name in front, giving for example
    // "Stage/Room/Door". The result is a snapshot, so a later rename does not reach paths already
    // stored.
    static std::string PathOf(Object* o) {
        std::string p = o->name;
        for (Object* q = o->Parent(); q; q = q->Parent()) p = q->name + "/" + p;
        return p;
    }

    // A value the object cannot stand with is refused and the transform keeps what it had: a
    // number past a float's range (it would be infinite, and so would everything placed from it),
    // or a scale of zero on any axis, which flattens the object past any inverse (touch rays,
    // colliders, the camera that follows it).
    // The text under `key`, or "" when it is absent or (an error) not a text.
    std::string Text(const Json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return {};
        if (it->is_string()) return it->get<std::string>();
        Error(where, std::string(key) + ": expected a text");
        return {};
    }

    // The three keys are judged separately: a refused scale still lets a good position and euler
    // through. A vector is taken whole or not at all, so [1, 0, 1] as a scale changes none of the
    // axes.
    void ApplyTransform(Object* o, const Json& n, const std::string& where) {
        auto vec = [&](const char* key, Vec3& out, bool zeroAllowed) {
            auto it = n.find(key);
            if (it == n.end()) return false;
            if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
                !(*it)[2].is_number()) {
                Error(where, std::string(key) + ": expected [x, y, z]");
                return false;
            }
            float f[3];
            for (size_t i = 0; i < 3; ++i) {
                if (!FloatOf((*it)[i], f[i])) {
                    Error(where, std::string(key) + ": " + it->dump() + " is past the range of a float");
                    return false;
                }
                if (!zeroAllowed && f[i] == 0) {
                    Error(where, std::string(key) + ": " + it->dump() + " is zero on an axis, which flattens the object");
                    return false;
                }
            }
            out = {f[0], f[1], f[2]};
            return true;
        };
        Vec3 v;
        Transform& t = o->GetTransform();
        if (vec("position", v, true)) t.SetLocalPosition(v);
        if (vec("euler", v, true)) t.SetLocalEuler(v);
        if (vec("scale", v, false)) t.SetLocalScale(v);
    }

    // A template's copy changes some of its fields in place:
    //   "overrides": [{"path": "Label", "component": "Text", "fields": {"text": "HOLD TO RUN"}}]
    // `path` is below the copy's root (empty: the root); references in `fields` resolve in this file.
    void Overrides(Object* o, const Json& n) {
        // Runs right after the copy is made and before this node's own "children" are built, so an
        // override path can reach objects of the template but not ones the node adds. A faulty
        // entry is skipped and the rest still apply.
        auto it = n.find("overrides");
        if (it == n.end()) return;
        std::string where = PathOf(o);
        if (!it->is_array()) {
            Error(where, "overrides: expected a list");
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& ov = (*it)[i];
            std::string field = "overrides[" + std::to_string(i) + "]";
            // The entry's index goes into the location, so a bad value reads "Stage/Guard:
            // overrides[0]: path: expected a text".
            std::string path = ov.is_object() ? Text(ov, "path", where + ": " + field) : std::string();
            std::string type = ov.is_object() ? Text(ov, "component", where + ": " + field) : std::string();
            auto fields = ov.is_object() ? ov.find("fields") : ov.end();
            if (!ov.is_object() || fields == ov.end() || !fields->is_object()) {
                Error(where, field + ": each entry needs \"component\" and an object of \"fields\"");
                continue;
            }
            UnknownKeys(ov, kOverrideKeys, where, field + ".");
            Transform* t = path.empty() ? &o->GetTransform() : o->GetTransform().Find(path);
            if (!t) {
                Error(where, field + ".path: no object \"" + path + "\" in the template");
                continue;
            }
            Component* target = nullptr;
            // The loop does not stop at a match, so with two components of the same type on the
            // object the last one gets the override.
            for (const auto& c : t->GetObject()->Components())
                if (type == c->TypeName()) target = c.get();
            if (!target) {
                Error(where, field + ".component: no component \"" + type + "\" on \"" + PathOf(t->GetObject()) + "\"");
                continue;
            }
            // Queued instead of applied here, because its references may name objects of this file
            // that do not exist yet.
            pending.push_back({target, &*fields, true});
            wheres.push_back(PathOf(t->GetObject()) + "/" + type);
        }
    }

    // Builds one node and, through recursion, its children. Null comes back only before anything
    // of this file is queued, when the node is no object or its template cannot be used; later
    // faults are logged and the object is kept.
    Object* Node(const Json& n, Transform* parent, bool asset) {
        if (!n.is_object()) {
            Error(parent ? PathOf(parent->GetObject()) : "(root)", "an object node must be a JSON object");
            return nullptr;
        }
        Object* o = nullptr;
        // Read before the object exists, so a fault in the name is reported against the parent.
        std::string name = Text(n, "name", parent ? PathOf(parent->GetObject()) : "(root)");
        if (auto it = n.find("prefab"); it != n.end() && it->is_string()) {
            // Must come before LoadPrefab, whose cache knows finished templates only and would
            // start the same file again.
            if (std::string cycle = IncludeCycle(it->get<std::string>()); !cycle.empty()) {
                // Error is bypassed because the message already begins with the file of the
                // repeated template, and Error would put the current file in front.
                ++errors;
                Log::Error("%s", cycle.c_str());
                return nullptr;
            }
            // On return the template's own fields have been read, so the copy is taken from a
            // finished hierarchy and the overrides come on top.
            const Prefab* p = Content::LoadPrefab(world, it->get<std::string>());
            if (!p) {
                Error(name.empty() ? it->get<std::string>() : name, "template \"" + it->get<std::string>() + "\" could not be loaded");
                return nullptr;
            }
            o = world.Instantiate(*p->root, parent, true);
            // Instantiate is used here in place of CreateAsset, so a template whose root is itself
            // a copy of another template has to be marked separately. Children need no mark of
            // their own, matching the plain branch below.
            if (asset && !parent) world.MarkAsset(o);
            // Set before Overrides and before the path below is taken, so messages show the node's
            // name; with no name given, the copy keeps the one it has.
            if (!name.empty()) o->name = name;
            Overrides(o, n);
        } else {
            o = asset && !parent ? world.CreateAsset(name) : world.CreateObject(name, parent);
        }
        std::string where = PathOf(o);
        UnknownKeys(n, kNodeKeys, where, "");
        if (auto it = n.find("tag"); it != n.end()) {
            if (it->is_string()) o->tag = it->get<std::string>();
            else Error(where, "tag: expected a text");
        }
        if (auto it = n.find("layer"); it != n.end()) {
            // A value that is not a text becomes -1 too, so "layer": 3 is reported as unknown
            // layer 3; layers are given by name.
            int layer = it->is_string() ? Layers::NameToLayer(it->get<std::string>()) : -1;
            if (layer < 0) Error(where, "layer: unknown layer " + it->dump());
            else o->SetLayer(layer);
        }
        if (auto it = n.find("active"); it != n.end() && it->is_boolean()) o->SetActive(it->get<bool>());
        if (auto it = n.find("id"); it != n.end() && it->is_string()) {
            // emplace keeps the first entry, so after the error "#id" still leads to the object
            // that used the id first.
            if (!ids.emplace(it->get<std::string>(), o).second) Error(where, "id \"" + it->get<std::string>() + "\" is used twice");
        }
        ApplyTransform(o, n, where);
        if (auto it = n.find("components"); it != n.end()) {
            if (!it->is_array()) Error(where, "components: expected a list");
            else
                for (const Json& c : *it) {
                    auto t = c.is_object() ? c.find("type") : c.end();
                    if (t != c.end() && !t->is_string()) {
                        Error(where, "components: type: expected a text");
                        continue;
                    }
                    std::string type = t != c.end() ? t->get<std::string>() : std::string();
                    auto comp = ComponentRegistry::Create(type);
                    if (!comp) {
                        Error(where, "unknown component type \"" + type + "\"");
                        continue;
                    }
                    // The component is attached now but its fields wait for ReadFields; the whole
                    // entry is queued, "type" key included.
                    pending.push_back({o->AttachComponent(std::move(comp)), &c, false});
                    wheres.push_back(where + "/" + type);
                }
        }
        if (auto it = n.find("children"); it != n.end()) {
            // The children's results are ignored: one that cannot be built is left out and its
            // siblings still load.
            if (!it->is_array()) Error(where, "children: expected a list");
            else
                for (const Json& ch : *it) Node(ch, &o->GetTransform(), asset);
        }
        return o;
    }

    // Turns a reference into an object, or null. "#room" is looked up among the ids;
    // "Stage/Room/Door" splits into the root name "Stage" and "Room/Door", searched below it.
    Object* Resolve(const std::string& path) const {
        if (!path.empty() && path[0] == '#') {
            auto it = ids.find(path.substr(1));
            return it == ids.end() ? nullptr : it->second;
        }
        std::string first = path.substr(0, path.find('/'));
        std::string rest = path.size() > first.size() ? path.substr(first.size() + 1) : std::string();
        for (Object* r : roots)
            if (r->name == first) {
                // A miss moves on to the next root, so roots sharing a name are tried in file
                // order until one contains the path.
                Transform* t = r->GetTransform().Find(rest);
                if (t) return t->GetObject();
            }
        return nullptr;
    }

    // Must run after the last Node call and after the roots are filled in, since Resolve searches
    // both ids and roots. One context serves the whole queue, so its error count covers all
    // components.
    void ReadFields() {
        ReadContext ctx;
        ctx.file = file;
        ctx.resolve = [this](const std::string& p) { return Resolve(p); };
        for (size_t i = 0; i < pending.size(); ++i) {
            ctx.where = wheres[i];
            ctx.overriding = pending[i].overriding;
            Archive a(*pending[i].fields, ctx);
            if (!ctx.overriding) a.Find("type");  // the loader's key, not the component's
            pending[i].component->Serialize(a);
        }
        errors += ctx.errors;
    }
};

}  // namespace

// Does not empty the template cache: paths loaded from the earlier folder keep their cached copies
// until ClearCache.
void Content::SetRoot(const std::string& dir) { RootDir() = dir; }
const std::string& Content::Root() { return RootDir(); }

bool Content::ReadJson(const std::string& file, Json& out, std::string& error) {
    out = nullptr;
    std::string text;
    switch (FileIO::ReadFile(file, text)) {
        case FileIO::ReadStatus::Ok: break;
        case FileIO::ReadStatus::Missing: error = "no such file"; return false;
        case FileIO::ReadStatus::Failed: error = "cannot be read"; return false;  // the file layer logged why
    }
    return ParseJsonBounded(text, out, error);
}

namespace {
// One node and its children, fields read once every object of the file exists.
Object* BuildNode(World& world, const Json& node, const std::string& file, Transform* parent, bool asset) {
    Builder b{world, file};
    world.BeginBuild();
    Object* root = b.Node(node, parent, asset);
    // Under a parent, the list still holds the built node itself, so paths in its fields start at
    // this node's name and not at the parent's.
    if (root) b.roots.push_back(root);
    // Belongs between BeginBuild and EndBuild, and runs even when the root is null; the queue is
    // then empty and the build is still closed.
    b.ReadFields();
    world.EndBuild(asset ? nullptr : root);
    return root;
}
}  // namespace

Object* Content::Build(World& world, const Json& node, const std::string& file, Transform* parent) {
    return BuildNode(world, node, file, parent, false);
}

// False means the file could not be read or has no "objects" list. Faults inside single nodes are
// logged but still give true.
bool Content::BuildScene(World& world, const std::string& sceneName) {
    std::string file = RootDir() + "/scenes/" + sceneName + ".json";
    Json doc;
    std::string err;
    if (!ReadJson(file, doc, err)) {
        Log::Error("%s: %s", file.c_str(), err.c_str());
        return false;
    }
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
        Log::Error("%s: objects: expected a list of object nodes", file.c_str());
        return false;
    }
    // One Builder serves all roots, so a field under one root can refer to an object under
    // another.
    Builder b{world, file};
    world.BeginBuild();
    for (const Json& n : *it)
        if (Object* o = b.Node(n, nullptr, false)) b.roots.push_back(o);
    b.ReadFields();
    world.EndBuild(nullptr);
    // Roots wake in file order, so the scene's own order sets the order of creation.
    for (Object* r : b.roots)
        if (IsAlive(r->GetId())) world.WakeRoot(r);
    return true;
}

const Prefab* Content::LoadPrefab(World& world, const std::string& path) {
    auto& cache = PrefabCache();
    if (auto it = cache.find(path); it != cache.end()) {
        // Checks the stored id because the root pointer may already be dangling; a dead entry is
        // dropped and the file is read again.
        if (IsAlive(it->second->rootId)) return it->second.get();
        cache.erase(it);
    }
    std::string file = TemplateFile(path);
    Json doc;
    std::string err;
    if (!ReadJson(file, doc, err)) {
        Log::Error("%s: %s", file.c_str(), err.c_str());
        return nullptr;
    }
    // The push and pop enclose the build, and the pop comes before the null check; a path left
    // behind after a failure would make later loads look like cycles.
    TemplatesBuilding().push_back(path);
    Object* root = BuildNode(world, doc, file, nullptr, true);
    TemplatesBuilding().pop_back();
    // A failed template is not cached, so the next request reads the file and logs again.
    if (!root) return nullptr;
    auto p = std::make_unique<Prefab>(Prefab{path, root, root->GetId()});
    // Stays valid until the entry is erased, by ClearCache or by a later load that finds the root
    // dead, so callers should not keep it across those.
    const Prefab* raw = p.get();
    cache[path] = std::move(p);
    return raw;
}

void Content::ClearCache() { PrefabCache().clear(); }

}  // namespace eng
