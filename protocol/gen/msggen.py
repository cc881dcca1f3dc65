#!/usr/bin/env python3
"""Generates the C++ message classes from the schema.

Input: the schema files and thrift's json output of their combined document (see build.py). Output, in
<out>/<prefix>/: Fwd.h (forward declarations and enumerations), Constants.h, one <family>.h/.cpp pair per
schema file, Messages.h (every family), and for the real schema RegisterAllMsg.cpp and SchemaTable.cpp.
Files are rewritten only when their text changes, so an edit of one family rebuilds little.
"""

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import idl  # noqa: E402

BASE = {
    # schema type: (C++ type, TType, wire::Reader method, json typeId)
    "bool": ("bool", "T_BOOL", "Bool", "bool"),
    "byte": ("int8_t", "T_BYTE", "Byte", "i8"),
    "i8": ("int8_t", "T_BYTE", "Byte", "i8"),
    "i16": ("int16_t", "T_I16", "I16", "i16"),
    "i32": ("int32_t", "T_I32", "I32", "i32"),
    "i64": ("int64_t", "T_I64", "I64", "i64"),
    "double": ("double", "T_DOUBLE", "Double", "double"),
    "string": ("std::string", "T_STRING", "String", "string"),
    "binary": ("std::string", "T_STRING", "Binary", "binary"),
}
CONTAINER_TTYPE = {"list": "T_LIST", "set": "T_SET", "map": "T_MAP"}
CXX_CONTAINER = {"list": "std::vector", "set": "std::set", "map": "::orvane::msg::FlatMap"}

CXX_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend goto if
inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq""".split())

# Method names of every class; an accessor that would take one of them gets a trailing underscore.
METHOD_NAMES = {"Read", "Write", "ToString", "ClassName", "ReadFrom", "WriteTo", "GetIsset"}

# Families whose constants share one holder.
CONST_HOLDER = {"shared": "system_structConstants", "system": "system_structConstants"}

# Field annotations the generator knows; anything else is a spelling mistake in the schema.
# sensitive = "true": a credential text; the text form prints MASK in its place. sensitive = "omit": the text
# form leaves the field out entirely, label and all.
FIELD_ANNOTATIONS = {"sensitive"}
MASK = "***"

# Families whose text form puts ", " before every field, the first one included, when the class's first
# declared field is required ("SCGuildSetIconMsg(, Notify: ..."). Elsewhere nothing precedes the first field.
LEADING_SEPARATOR_FAMILIES = {"achieve", "battlepass", "blacklist", "chat", "friends", "guild", "mail", "mission",
                              "monopoly", "ndays", "pickcards", "progressreward", "questionnaire", "roulette"}


class GenError(Exception):
    pass


class Type:
    """A resolved field type."""

    def __init__(self, kind, name=None, args=(), target=None):
        self.kind = kind          # 'base', 'enum', 'struct', 'list', 'set', 'map'
        self.name = name          # base type name, enum name or struct name
        self.args = list(args)
        self.target = target      # the Struct or Enum definition

    def has_struct(self):
        return self.kind == "struct" or any(a.has_struct() for a in self.args)

    def structs(self):
        if self.kind == "struct":
            yield self.target
        for a in self.args:
            yield from a.structs()

    def spelling(self):
        if self.kind in CONTAINER_TTYPE:
            return f"{self.kind}<{','.join(a.spelling() for a in self.args)}>"
        return self.name


class Model:
    def __init__(self, namespace):
        self.namespace = namespace
        self.structs = {}
        self.enums = {}
        self.families = []        # stems, sorted
        self.by_family = {}       # stem -> (structs, enums, consts)

    def qualified(self, st):
        if st.is_global:
            return f"::{st.name}"
        return f"::{self.namespace}::{st.name}"


def cxx_ns(idl_ns):
    return idl_ns.replace(".", "::")


def resolve_type(model, ref, where):
    if ref.name in CONTAINER_TTYPE:
        args = [resolve_type(model, a, where) for a in ref.args]
        return Type(ref.name, args=args)
    if ref.name in BASE:
        return Type("base", "byte" if ref.name == "i8" else ref.name)
    if ref.name in model.enums:
        return Type("enum", ref.name, target=model.enums[ref.name])
    if ref.name in model.structs:
        return Type("struct", ref.name, target=model.structs[ref.name])
    raise GenError(f"{where}: unknown type {ref.name}")


def json_type_matches(t, jfield_type_id, jtype):
    """Checks a resolved type against thrift's json form of the same field."""
    if t.kind == "base":
        return BASE[t.name][3] == jfield_type_id
    if t.kind == "enum":
        return jfield_type_id == "i32"
    if t.kind == "struct":
        return jfield_type_id == "struct" and jtype.get("class") == t.name
    if jfield_type_id != t.kind:
        return False
    if t.kind in ("list", "set"):
        return json_type_matches(t.args[0], jtype["elemTypeId"], jtype.get("elemType", {}))
    return (json_type_matches(t.args[0], jtype["keyTypeId"], jtype.get("keyType", {})) and
            json_type_matches(t.args[1], jtype["valueTypeId"], jtype.get("valueType", {})))


def accessor_name(name):
    acc = name[0].upper() + name[1:]
    if acc in METHOD_NAMES:
        acc += "_"
    return acc


def build_model(docs, jdoc):
    namespaces = {d.namespaces.get("cpp") for d in docs}
    if len(namespaces) != 1:
        raise GenError(f"schema files disagree on the cpp namespace: {sorted(map(str, namespaces))}")
    model = Model(cxx_ns(namespaces.pop()))
    for d in docs:
        stem = os.path.splitext(os.path.basename(d.path))[0]
        if not re.fullmatch(r"[a-z][a-z0-9_]*", stem):
            raise GenError(f"{d.path}: schema file names are lower case")
        model.families.append(stem)
        model.by_family[stem] = (d.structs, d.enums, d.consts)
        for e in d.enums:
            if e.name in model.enums or e.name in model.structs:
                raise GenError(f"{d.path}:{e.line}: {e.name} is defined twice")
            e.family = stem
            model.enums[e.name] = e
        for s in d.structs:
            if s.name in model.structs or s.name in model.enums:
                raise GenError(f"{d.path}:{s.line}: {s.name} is defined twice")
            s.family = stem
            s.is_global = s.annotations.get("global") == "true"
            msgid = s.annotations.get("msgid")
            s.msgid = int(msgid) if msgid is not None else None
            model.structs[s.name] = s

    jstructs = {s["name"]: s for s in jdoc["structs"]}
    if set(jstructs) != set(model.structs):
        raise GenError(f"thrift and the schema reader disagree on the structures: "
                       f"{sorted(set(jstructs) ^ set(model.structs))}")
    for s in model.structs.values():
        where = f"{s.path}:{s.line} {s.name}"
        jfields = jstructs[s.name]["fields"]
        if [(f["key"], f["name"]) for f in jfields] != [(f.id, f.name) for f in s.fields]:
            raise GenError(f"{where}: fields differ from thrift's reading")
        ids, accessors = set(), set()
        for f, jf in zip(s.fields, jfields):
            f.t = resolve_type(model, f.type, f"{where}.{f.name}")
            if not json_type_matches(f.t, jf["typeId"], jf.get("type", {})):
                raise GenError(f"{where}.{f.name}: type {f.t.spelling()} differs from thrift's {jf['typeId']}")
            if f.id <= 0 or f.id > 32767 or f.id in ids:
                raise GenError(f"{where}.{f.name}: bad or repeated field id {f.id}")
            ids.add(f.id)
            if f.name in CXX_KEYWORDS:
                raise GenError(f"{where}.{f.name}: a field may not be named like a C++ keyword")
            f.required = f.requiredness == "required"
            unknown = sorted(set(f.annotations) - FIELD_ANNOTATIONS)
            if unknown:
                raise GenError(f"{where}.{f.name}: unknown annotation {unknown[0]}")
            sensitive = f.annotations.get("sensitive", "false")
            if sensitive not in ("true", "false", "omit"):
                raise GenError(f"{where}.{f.name}: sensitive is \"true\", \"false\" or \"omit\"")
            f.sensitive = sensitive == "true"
            f.omitted = sensitive == "omit"
            if (f.sensitive or f.omitted) and not (f.t.kind == "base" and f.t.name == "string"):
                raise GenError(f"{where}.{f.name}: only string fields can be sensitive")
            f.accessor = accessor_name(f.name)
            if f.accessor in accessors or f.accessor in ("Isset", s.name):
                raise GenError(f"{where}.{f.name}: accessor {f.accessor} clashes")
            accessors.add(f.accessor)
            if f.default is not None and (f.required or f.t.kind not in ("base", "enum")):
                raise GenError(f"{where}.{f.name}: defaults are for optional scalar fields")
        s.write_order = sorted(s.fields, key=lambda f: f.id)
        s.required = [f for f in s.fields if f.required]
        s.optional = [f for f in s.fields if not f.required]
        if len(s.required) > 64:
            raise GenError(f"{where}: more than 64 required fields")
        s.has_struct = any(f.t.has_struct() for f in s.fields)
    for e in model.enums.values():
        names = [m for m, _ in e.members]
        if len(set(names)) != len(names):
            raise GenError(f"{e.path}:{e.line}: {e.name} repeats a member")
    msgids = {}
    for s in model.structs.values():
        if s.msgid is not None:
            if s.msgid <= 0 or s.msgid in msgids:
                raise GenError(f"{s.path}:{s.line} {s.name}: bad or repeated msgid {s.msgid}")
            msgids[s.msgid] = s
    return model


# ---------------------------------------------------------------------------------------------- C++ text

def cxx_type(model, t):
    if t.kind == "base":
        return BASE[t.name][0]
    if t.kind == "enum":
        return f"::{model.namespace}::{t.name}"
    if t.kind == "struct":
        return model.qualified(t.target)
    if t.kind == "map":
        return f"::orvane::msg::FlatMap<{cxx_type(model, t.args[0])}, {cxx_type(model, t.args[1])}>"
    return f"{CXX_CONTAINER[t.kind]}<{cxx_type(model, t.args[0])}>"


def member_type(model, f):
    if f.t.kind == "struct":
        return f"std::unique_ptr<{cxx_type(model, f.t)}>"
    return cxx_type(model, f.t)


def ttype(t):
    if t.kind == "base":
        return BASE[t.name][1]
    if t.kind == "enum":
        return "T_I32"
    if t.kind == "struct":
        return "T_STRUCT"
    return CONTAINER_TTYPE[t.kind]


def default_literal(model, f):
    v = f.default
    if f.t.kind == "enum":
        return f"static_cast<{cxx_type(model, f.t)}>({int(v, 0)})"
    name = f.t.name
    if name == "bool":
        if v in ("true", "false"):
            return v
        return "true" if int(v, 0) else "false"
    if name in ("string", "binary"):
        return json.dumps(v)
    if name == "double":
        return repr(float(v))
    return str(int(v, 0)) + ("LL" if name == "i64" else "")


def c_string(text):
    return json.dumps(text)


def needs_presence(f):
    """Required texts and binaries remember whether anything was stored (a required structure is a pointer)."""
    return f.required and f.t.kind == "base" and f.t.name in ("string", "binary")


def is_msgid_name(name):
    """Constants named like the message ids (CS_ or SC_ and upper-case words) join their constant group."""
    return re.fullmatch(r"(CS|SC)_[A-Z0-9_]+", name) is not None


def is_text(f):
    return f.t.kind == "base" and f.t.name in ("string", "binary")


class Emitter:
    def __init__(self, model, prefix, registry):
        self.m = model
        self.prefix = prefix      # include folder, e.g. protocol/msg
        self.registry = registry

    # ---- headers

    def fwd_header(self):
        m = self.m
        out = ["#pragma once", "", "// Generated from the schema; do not edit.", "",
               "#include <cstdint>", ""]
        glob = [s for s in m.structs.values() if s.is_global]
        for s in sorted(glob, key=lambda s: s.name):
            out.append(f"class {s.name};")
        if glob:
            out.append("")
        out.append(f"namespace {m.namespace} {{")
        out.append("")
        for s in sorted((s for s in m.structs.values() if not s.is_global), key=lambda s: s.name):
            out.append(f"class {s.name};")
        out.append("")
        members = sorted({name for e in m.enums.values() for name, _ in e.members})
        # Members such as TEST or DEBUG may be macros where this header is included.
        for name in members:
            out.append(f'#pragma push_macro("{name}")')
            out.append(f"#undef {name}")
        for e in sorted(m.enums.values(), key=lambda e: e.name):
            out.append("")
            out.append(f"enum class {e.name} : int32_t {{")
            for name, value in e.members:
                out.append(f"    {name} = {value},")
            out.append("};")
            out.append(f"// The member's name, or null for a value without one.")
            out.append(f"const char* ToName({e.name} value);")
        out.append("")
        for name in members:
            out.append(f'#pragma pop_macro("{name}")')
        out.append("")
        out.append(f"}}  // namespace {m.namespace}")
        return "\n".join(out) + "\n"

    def constants_header(self):
        m = self.m
        holders, markers = {}, []
        for fam in m.families:
            for c in m.by_family[fam][2]:
                if is_msgid_name(c.name):
                    markers.append(c)
                else:
                    holders.setdefault(CONST_HOLDER.get(fam, f"{fam}Constants"), []).append(c)
        out = ["#pragma once", "", "// Generated from the schema; do not edit.", "",
               "#include <cstdint>", "#include <string_view>", "", f"namespace {m.namespace} {{", ""]
        for holder, consts in holders.items():
            out.append(f"struct {holder} {{")
            for c in consts:
                t = c.type.name
                if t in ("string", "binary"):
                    out.append(f"    static constexpr std::string_view {c.name} = {c_string(c.value)};")
                elif t in BASE:
                    lit = c.value if t != "bool" else ("true" if c.value in ("true", "1") else "false")
                    out.append(f"    static constexpr {BASE[t][0]} {c.name} = {lit};")
                else:
                    raise GenError(f"{c.path}:{c.line}: constants of type {t} are not supported")
            out.append("};")
            out.append("")
        out.append(f"}}  // namespace {m.namespace}")
        if self.registry:
            out += ["", "// Every registered message id, named after its class.", "struct ClientMessageIdConstants {"]
            rows = self.msgid_constants()
            out += [f"    static constexpr int32_t {name} = {msgid};" for msgid, name in rows]
            taken = {name for _, name in rows}
            if markers:
                out += ["", "    // Id-range markers."]
            for c in markers:
                if c.type.name != "i32":
                    raise GenError(f"{c.path}:{c.line}: {c.name} is named like a message id and must be an i32")
                if c.name in taken:
                    raise GenError(f"{c.path}:{c.line}: {c.name} is also a message's id constant")
                out.append(f"    static constexpr int32_t {c.name} = {c.value};")
            out.append("};")
        elif markers:
            raise GenError(f"{markers[0].path}:{markers[0].line}: id-range markers need the registry")
        return "\n".join(out) + "\n"

    def msgid_constants(self):
        """CSLoginAuthMsg -> CS_LOGIN_AUTH: the stem between the direction and "Msg", an underscore before
        each of its capitals but the first."""
        rows, names = [], {}
        for s in sorted((s for s in self.m.structs.values() if s.msgid is not None), key=lambda s: s.msgid):
            m = re.fullmatch(r"(CS|SC)([A-Z][A-Za-z0-9]*?)(Msg)?", s.name)
            if not m:
                raise GenError(f"{s.path}:{s.line} {s.name}: a message name begins with CS or SC")
            name = m.group(1) + "_" + re.sub(r"(?<!^)([A-Z])", r"_\1", m.group(2)).upper()
            if name in names:
                raise GenError(f"{s.path}:{s.line} {s.name}: id constant {name} is also {names[name]}'s")
            names[name] = s.name
            rows.append((s.msgid, name))
        return rows

    def family_header(self, fam):
        m = self.m
        structs = m.by_family[fam][0]
        out = ["#pragma once", "", "// Generated from the schema; do not edit.", "",
               "#include <cstdint>", "#include <map>", "#include <memory>", "#include <set>",
               "#include <string>", "#include <utility>", "#include <vector>", "",
               '#include "protocol/FlatMap.h"', '#include "protocol/TBase.h"', f'#include "{self.prefix}/Fwd.h"', ""]
        glob = [s for s in structs if s.is_global]
        local = [s for s in structs if not s.is_global]
        for s in glob:
            out.extend(self.class_decl(s))
        if local:
            out.append(f"namespace {m.namespace} {{")
            out.append("")
            for s in local:
                out.extend(self.class_decl(s))
            out.append(f"}}  // namespace {m.namespace}")
        return "\n".join(out) + "\n"

    def class_decl(self, s):
        m = self.m
        o = [f"class {s.name} final : public ::orvane::msg::TBase {{", "public:"]
        if s.optional:
            o.append("    struct Isset {")
            for f in s.optional:
                o.append(f"        bool {f.name} = {'true' if f.default is not None else 'false'};")
            o.append("    };")
            o.append("")
        if s.has_struct:
            o += [f"    {s.name}();",
                  f"    ~{s.name}() override;",
                  f"    {s.name}({s.name}&&) noexcept;",
                  f"    {s.name}& operator=({s.name}&&) noexcept;"]
        else:
            o.append(f"    {s.name}() = default;")
        if s.required:
            params = ", ".join(f"{self.param_type(f)} {f.name}" for f in s.required)
            o.append(f"    {'explicit ' if len(s.required) == 1 else ''}{s.name}({params});")
        o.append("")
        for f in s.fields:
            o += self.accessor_decls(s, f)
        if s.optional:
            o.append("    const Isset& GetIsset() const { return __isset; }")
        o += ["",
              "    std::string ToString() const override;",
              f"    static constexpr const char* kClassName = {c_string(s.name)};",
              "    const char* ClassName() const override { return kClassName; }",
              "",
              "    void ReadFrom(::orvane::msg::wire::Reader& r) override;",
              "    void WriteTo(::orvane::msg::wire::Writer& w) const override;",
              ""]
        if s.optional:
            # The flags under the name the Thrift classes give them (msg.__isset.field), open like theirs.
            o += ["    Isset __isset;", ""]
        private = []
        for f in s.fields:
            init = ""
            if f.default is not None:
                init = f" = {default_literal(m, f)}"
            elif f.t.kind == "base" and not is_text(f):
                init = "{}"
            elif f.t.kind == "enum":
                init = "{}"
            private.append(f"    {member_type(m, f)} m_{f.name}{init};")
        for f in s.fields:
            if needs_presence(f):
                private.append(f"    bool m_has_{f.name} = false;")
        if private:
            o.append("private:")
            o += private
        o.append("};")
        o.append("")
        return o

    def param_type(self, f):
        return cxx_type(self.m, f.t)

    def mark(self, s, f):
        if not f.required:
            return f" __isset.{f.name} = true;"
        if needs_presence(f):
            return f" m_has_{f.name} = true;"
        return ""

    def accessor_decls(self, s, f):
        t = cxx_type(self.m, f.t)
        a = f.accessor
        if f.t.kind == "struct":
            return [f"    const {t}* {a}() const {{ return m_{f.name}.get(); }}",
                    f"    void {a}({t} v);"]
        if f.t.kind in CONTAINER_TTYPE or is_text(f):
            get = f"    const {t}& {a}() const {{ return m_{f.name}; }}"
            if f.t.has_struct():
                return [get, f"    void {a}({t} v);"]
            return [get, f"    void {a}({t} v) {{ m_{f.name} = std::move(v);{self.mark(s, f)} }}"]
        return [f"    {t} {a}() const {{ return m_{f.name}; }}",
                f"    void {a}({t} v) {{ m_{f.name} = v;{self.mark(s, f)} }}"]

    # ---- sources

    def family_source(self, fam):
        m = self.m
        structs, enums, _ = m.by_family[fam]
        deps = set()
        for s in structs:
            for f in s.fields:
                for d in f.t.structs():
                    if d.family != fam:
                        deps.add(d.family)
        out = ["// Generated from the schema; do not edit.", "",
               f'#include "{self.prefix}/{fam}.h"', ""]
        for d in sorted(deps):
            out.append(f'#include "{self.prefix}/{d}.h"')
        if deps:
            out.append("")
        out += ['#include "protocol/detail/Wire.h"']
        if self.registry:
            out += ['#include "protocol/SchemaInfo.h"']
        out += ["", "namespace {", "namespace w = ::orvane::msg::wire;",
                "using ::apache::thrift::protocol::TType;"]
        for tt in ("T_STOP", "T_BOOL", "T_BYTE", "T_I16", "T_I32", "T_I64", "T_DOUBLE", "T_STRING", "T_STRUCT",
                   "T_LIST", "T_SET", "T_MAP"):
            out.append(f"[[maybe_unused]] constexpr TType {tt} = ::apache::thrift::protocol::{tt};")
        out += ["}  // namespace", ""]
        for e in enums:
            out += self.enum_source(e)
        for s in structs:
            out += self.class_source(s)
        if self.registry:
            out += self.schema_rows(fam, structs)
        return "\n".join(out) + "\n"

    def enum_source(self, e):
        ns = self.m.namespace
        o = [f"const char* {ns}::ToName({e.name} value) {{", "    switch (static_cast<int32_t>(value)) {"]
        seen = set()
        for name, value in e.members:
            if value in seen:
                continue
            seen.add(value)
            o.append(f"    case {value}: return {c_string(name)};")
        o += ["    default: return nullptr;", "    }", "}", ""]
        return o

    def class_source(self, s):
        m = self.m
        # No leading '::': after a class-type return type it would join the return type's name.
        Q = m.qualified(s)[2:]
        o = []
        if s.has_struct:
            o += [f"{Q}::{s.name}() = default;",
                  f"{Q}::~{s.name}() = default;",
                  f"{Q}::{s.name}({s.name}&&) noexcept = default;",
                  f"{Q}& {Q}::operator=({s.name}&&) noexcept = default;", ""]
        if s.required:
            params = ", ".join(f"{self.param_type(f)} {f.name}" for f in s.required)
            inits = []
            for f in s.required:
                if f.t.kind == "struct":
                    inits.append(f"m_{f.name}(std::make_unique<{cxx_type(m, f.t)}>(std::move({f.name})))")
                elif f.t.kind in CONTAINER_TTYPE or is_text(f):
                    inits.append(f"m_{f.name}(std::move({f.name}))")
                else:
                    inits.append(f"m_{f.name}({f.name})")
            for f in s.required:
                if needs_presence(f):
                    inits.append(f"m_has_{f.name}(true)")
            o.append(f"{Q}::{s.name}({params})")
            o.append(f"    : {', '.join(inits)} {{}}")
            o.append("")
        for f in s.fields:
            t = cxx_type(m, f.t)
            if f.t.kind == "struct":
                o.append(f"void {Q}::{f.accessor}({t} v) {{")
                o.append(f"    m_{f.name} = std::make_unique<{t}>(std::move(v));{self.mark(s, f)}")
                o.append("}")
                o.append("")
            elif f.t.kind in CONTAINER_TTYPE and f.t.has_struct():
                o.append(f"void {Q}::{f.accessor}({t} v) {{")
                o.append(f"    m_{f.name} = std::move(v);{self.mark(s, f)}")
                o.append("}")
                o.append("")
        o += self.read_source(s, Q)
        o += self.write_source(s, Q)
        o += self.tostring_source(s, Q)
        return o

    def read_source(self, s, Q):
        o = [f"void {Q}::ReadFrom(w::Reader& r) {{", "    const w::InputLevel level(r);"]
        if s.required:
            o.append("    uint64_t seen = 0;")
        o += ["    r.StructBegin();", "    for (;;) {", "        int16_t id = 0;",
              "        const TType type = r.FieldBegin(id);", "        if (type == T_STOP) {", "            break;",
              "        }"]
        if s.fields:
            o.append("        switch (id) {")
            for f in s.write_order:
                o.append(f"        case {f.id}:")
                o.append(f"            if (type == {ttype(f.t)}) {{")
                for line in self.read_field(s, f):
                    o.append("                " + line)
                o.append("            } else {")
                o.append("                r.Skip(type);")
                o.append("            }")
                o.append("            break;")
            o += ["        default:", "            r.Skip(type);", "        }"]
        else:
            o.append("        r.Skip(type);")
        o += ["        r.FieldEnd();", "    }", "    r.StructEnd();"]
        if s.required:
            mask = (1 << len(s.required)) - 1
            o.append(f"    if (seen != {mask}u) {{")
            o.append("        w::Reader::MissingRequired();")
            o.append("    }")
        o += ["}", ""]
        return o

    def read_field(self, s, f):
        t = f.t
        lines = []
        if t.kind == "base":
            if is_text(f):
                lines.append(f"r.{BASE[t.name][2]}(m_{f.name});")
            else:
                lines.append(f"m_{f.name} = r.{BASE[t.name][2]}();")
        elif t.kind == "enum":
            lines.append(f"m_{f.name} = static_cast<{cxx_type(self.m, t)}>(r.I32());")
        elif t.kind == "struct":
            lines.append(f"m_{f.name} = std::make_unique<{cxx_type(self.m, t)}>();")
            if not f.required:
                lines.append(f"__isset.{f.name} = true;")
            lines.append(f"m_{f.name}->ReadFrom(r);")
        else:
            if not f.required:
                lines.append(f"__isset.{f.name} = true;")
            lines.append(f"w::ReadValue(r, m_{f.name});")
        if f.required:
            bit = s.required.index(f)
            if needs_presence(f):
                lines.append(f"m_has_{f.name} = true;")
            lines.append(f"seen |= uint64_t{{1}} << {bit};")
        elif t.kind in ("base", "enum"):
            lines.append(f"__isset.{f.name} = true;")
        return lines

    def write_source(self, s, Q):
        o = [f"void {Q}::WriteTo(w::Writer& wr) const {{", "    const w::OutputLevel level(wr);",
             f"    wr.StructBegin({c_string(s.name)});"]
        for f in s.write_order:
            head = f"wr.FieldBegin({c_string(f.name)}, {ttype(f.t)}, {f.id});"
            body = self.write_value(f)
            if f.required:
                if f.t.kind == "struct":
                    o.append(f"    if (!m_{f.name}) {{")
                    o.append(f"        w::Writer::MissingRequired({c_string(s.name)}, {c_string(f.name)});")
                    o.append("    }")
                elif needs_presence(f):
                    o.append(f"    if (!m_has_{f.name}) {{")
                    o.append(f"        w::Writer::MissingRequired({c_string(s.name)}, {c_string(f.name)});")
                    o.append("    }")
                o.append(f"    {head}")
                o.append(f"    {body}")
                o.append("    wr.FieldEnd();")
            else:
                o.append(f"    if ({self.present(f)}) {{")
                o.append(f"        {head}")
                o.append(f"        {body}")
                o.append("        wr.FieldEnd();")
                o.append("    }")
        o += ["    wr.FieldStop();", "    wr.StructEnd();", "}", ""]
        return o

    @staticmethod
    def present(f):
        """An optional field is written and printed when marked and, for a structure, holding one."""
        cond = f"__isset.{f.name}"
        if f.t.kind == "struct":
            cond += f" && m_{f.name}"
        return cond

    def write_value(self, f):
        t = f.t
        if t.kind == "base":
            return f"wr.{BASE[t.name][2]}(m_{f.name});"
        if t.kind == "enum":
            return f"wr.I32(static_cast<int32_t>(m_{f.name}));"
        if t.kind == "struct":
            return f"m_{f.name}->WriteTo(wr);"
        return f"w::WriteValue(wr, m_{f.name});"

    def tostring_source(self, s, Q):
        o = [f"std::string {Q}::ToString() const {{", f"    std::string s = {c_string(s.name + '(')};"]
        if any(not f.omitted for f in s.fields):
            # The first declared field decides, even when it is left out of the text.
            lead = s.family in LEADING_SEPARATOR_FAMILIES and s.fields[0].required
            o.append(f"    bool first = {'false' if lead else 'true'};")
        for f in (f for f in s.fields if not f.omitted):
            label = c_string(f.accessor + ": ")
            value = self.print_value(f)
            if f.required:
                o.append(f"    w::Label(s, first, {label});")
                o.append(f"    {value}")
            else:
                o.append(f"    if ({self.present(f)}) {{")
                o.append(f"        w::Label(s, first, {label});")
                o.append(f"        {value}")
                o.append("    }")
        o += ["    s += ')';", "    return s;", "}", ""]
        return o

    def print_value(self, f):
        t = f.t
        if f.sensitive:
            if needs_presence(f):
                return f"if (m_has_{f.name}) {{ s += {c_string(MASK)}; }}"
            return f"s += {c_string(MASK)};"
        if t.kind in CONTAINER_TTYPE or (t.kind == "base" and t.name == "binary"):
            return f"s += {c_string(t.spelling())};"
        if t.kind == "struct":
            return f'w::AppendStruct(s, m_{f.name}.get());'
        return f"w::AppendValue(s, m_{f.name});"

    def schema_rows(self, fam, structs):
        m = self.m
        o = ["namespace {", "using ::orvane::msg::FieldInfo;", "using ::orvane::msg::StructInfo;", ""]
        for s in structs:
            if not s.fields:
                continue
            o.append(f"constexpr FieldInfo kFields_{s.name}[] = {{")
            for f in s.fields:
                d = "nullptr" if f.default is None else c_string(str(f.default))
                o.append(f"    {{{f.id}, {c_string(f.name)}, {c_string(f.t.spelling())}, "
                         f"{'true' if f.required else 'false'}, {d}}},")
            o.append("};")
        o.append("}  // namespace")
        o.append("")
        o.append(f"extern const StructInfo kSchema_{fam}[];")
        o.append(f"const StructInfo kSchema_{fam}[] = {{")
        for s in structs:
            fields = f"kFields_{s.name}" if s.fields else "nullptr"
            msgid = s.msgid if s.msgid is not None else -1
            o.append(f"    {{{c_string(s.name)}, {c_string(fam)}, {'true' if s.is_global else 'false'}, {msgid}, "
                     f"{fields}, {len(s.fields)}, "
                     f"[]() -> std::unique_ptr<::orvane::msg::TBase> {{ return std::make_unique<{m.qualified(s)}>(); }}}},")
        o.append("};")
        o.append(f"extern const unsigned kSchemaCount_{fam};")
        o.append(f"const unsigned kSchemaCount_{fam} = {len(structs)};")
        return o

    def all_header(self):
        out = ["#pragma once", "", "// Generated from the schema; do not edit.", "",
               f'#include "{self.prefix}/Fwd.h"', f'#include "{self.prefix}/Constants.h"']
        out += [f'#include "{self.prefix}/{fam}.h"' for fam in self.m.families]
        return "\n".join(out) + "\n"

    def registry_source(self):
        m = self.m
        rows = sorted((s.msgid, s) for s in m.structs.values() if s.msgid is not None)
        out = ["// Generated from the schema; do not edit.", "", '#include "protocol/RegisterAllMsg.h"', "",
               f'#include "{self.prefix}/Messages.h"', '#include "protocol/ThriftMapping.h"', "",
               "namespace Orvane::Network::Thrift {", "",
               f"// {len(rows)} messages.",
               "void RegisterAllMsg() {"]
        for msgid, s in rows:
            out.append(f"    ThriftMapping::RegisterMsg<{m.qualified(s)}>({msgid});")
        out += ["}", "", "}  // namespace Orvane::Network::Thrift"]
        return "\n".join(out) + "\n"

    def schema_table_source(self):
        m = self.m
        out = ["// Generated from the schema; do not edit.", "", '#include "protocol/SchemaInfo.h"', "",
               "#include <span>", ""]
        for fam in m.families:
            out.append(f"extern const ::orvane::msg::StructInfo kSchema_{fam}[];")
            out.append(f"extern const unsigned kSchemaCount_{fam};")
        out += ["", "namespace orvane::msg::detail {", ""]
        for e in sorted(m.enums.values(), key=lambda e: e.name):
            out.append(f"constexpr EnumMemberInfo kMembers_{e.name}[] = {{")
            for name, value in e.members:
                out.append(f"    {{{c_string(name)}, {value}}},")
            out.append("};")
        out.append("")
        out.append("const EnumInfo kEnums[] = {")
        for e in sorted(m.enums.values(), key=lambda e: e.name):
            out.append(f"    {{{c_string(e.name)}, kMembers_{e.name}, {len(e.members)}}},")
        out.append("};")
        out.append(f"const unsigned kEnumCount = {len(m.enums)};")
        out.append("")
        out.append("const FamilyTable kFamilies[] = {")
        for fam in m.families:
            out.append(f"    {{kSchema_{fam}, &kSchemaCount_{fam}}},")
        out.append("};")
        out.append(f"const unsigned kFamilyCount = {len(m.families)};")
        out += ["", "}  // namespace orvane::msg::detail"]
        return "\n".join(out) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def generate(schema_files, json_path, out_dir, prefix, registry):
    docs = [idl.parse_file(p) for p in schema_files]
    with open(json_path, encoding="utf-8") as f:
        jdoc = json.load(f)
    model = build_model(docs, jdoc)
    em = Emitter(model, prefix, registry)
    base = os.path.join(out_dir, prefix)
    files = {"Fwd.h": em.fwd_header(), "Constants.h": em.constants_header(), "Messages.h": em.all_header()}
    for fam in model.families:
        files[f"{fam}.h"] = em.family_header(fam)
        files[f"{fam}.cpp"] = em.family_source(fam)
    if registry:
        files["RegisterAllMsg.cpp"] = em.registry_source()
        files["SchemaTable.cpp"] = em.schema_table_source()
    for name, text in files.items():
        write_if_changed(os.path.join(base, name), text)
    return model


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--json", required=True, help="thrift --gen json output of the combined schema")
    ap.add_argument("--out", required=True, help="root of the generated include tree")
    ap.add_argument("--prefix", default="protocol/msg", help="include folder of the generated files")
    ap.add_argument("--no-registry", action="store_true", help="omit RegisterAllMsg and the schema table")
    ap.add_argument("schema", nargs="+")
    args = ap.parse_args()
    try:
        generate(sorted(args.schema), args.json, args.out, args.prefix, not args.no_registry)
    except (GenError, idl.IdlError) as e:
        print(f"msggen: error: {e}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
