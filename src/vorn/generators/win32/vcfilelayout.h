// The two layouts in which the Visual Studio writers merge one file group over all
// configurations before writing it: a folder tree that mirrors the relative paths
// (VCFileTreeLayout) and one list sorted by file name (VCFlatFileLayout), and
// makeFileLayout, which picks and fills the layout a project asks for.
//
// Each writer has its own abstract node class, a VCFileLayoutNode whose writeXml
// takes what that writer's form needs; the ".vcproj" and the MSBuild form differ
// only there. The layouts are templates over that class: they implement everything
// but writeXml, and the writers derive their node classes from them and add it.
//
// Ownership: a tree node owns its children (always nodes of the same class) and
// deletes them in removeAll and in its destructor. The flat layout holds copies of
// the file records. makeFileLayout hands its caller the root it returns.
#ifndef VCFILELAYOUT_H
#define VCFILELAYOUT_H

#include "vcfilter.h"
#include "vcproject.h"

#include "zmap.h"
#include "zstring.h"

#include <memory>

// A node of a file group's layout, as seen from its parent or the writer. The
// operations keep this order in the table of virtual operations.
template <typename... WriteArgs> class VCFileLayoutNode
{
public:
    virtual ~VCFileLayoutNode() = default;
    virtual void addFile(const ZString &path, const VCFilterFile &file) = 0;
    virtual void removeAll() = 0;
    // Writes the layout below this node.
    virtual void writeXml(WriteArgs... args) = 0;
    // True when the node holds a child or a file.
    virtual bool hasChildren() const = 0;
};

// A folder (a node with children) or a file (one without) of the folder tree.
// Children are keyed by one component of the path the group shows the file
// under (VCFilter::layoutPath), both separators counting and mixable.
// NodeBase is the writer's VCFileLayoutNode; Self is the class that derives
// from this one, the class of every child.
template <typename NodeBase, typename Self> class VCFileTreeLayout : public NodeBase
{
public:
    explicit VCFileTreeLayout(const VCFilterFile &file = VCFilterFile()) : info(file) { }
    ~VCFileTreeLayout() override { removeAll(); }

    VCFileTreeLayout(const VCFileTreeLayout &) = delete;
    VCFileTreeLayout &operator=(const VCFileTreeLayout &) = delete;

    // The deepest folder the tree splits a path into: what lies deeper is the
    // name of one entry. No file a system can open lies that deep, and every walk
    // over the tree (adding, writing, removing) goes one call deeper per level,
    // and the writers name each folder by its whole path, so that their output
    // grows with the square of the depth.
    static constexpr int MaxFolderDepth = 256;

    void addFile(const ZString &path, const VCFilterFile &file) override
    {
        const int pos = depth < MaxFolderDepth ? separatorIndex(path) : -1;
        const ZString key = pos == -1 ? path : path.left(pos);
        NodeBase *child = children.value(key);
        if (!child) {
            // A node keeps the record that made it; later files only go below it.
            Self *made = new Self(file);
            static_cast<VCFileTreeLayout *>(made)->depth = depth + 1;
            child = made;
            children.insert(key, child);
        }
        if (pos != -1)
            child->addFile(path.mid(pos + 1), file);
    }

    void removeAll() override
    {
        for (auto it = children.begin(); it != children.end(); ++it) {
            it.value()->removeAll();
            delete it.value();
        }
        children.clear();
    }

    bool hasChildren() const override { return !children.isEmpty(); }

    // The first separator of either kind; -1 for none.
    static int separatorIndex(const ZString &path)
    {
        const int slash = path.indexOf(ZChar(u'/'));
        const int backslash = path.indexOf(ZChar(u'\\'));
        if (slash == -1)
            return backslash;
        if (backslash == -1)
            return slash;
        return slash < backslash ? slash : backslash;
    }

protected:
    // Calls visit(key, child) for every child folder and then for every child
    // file, each run in key order, so that a folder lists its subfolders first.
    template <typename Visit> void forEachChild(Visit visit) const
    {
        for (auto it = children.cbegin(); it != children.cend(); ++it) {
            if (it.value()->hasChildren())
                visit(it.key(), it.value());
        }
        for (auto it = children.cbegin(); it != children.cend(); ++it) {
            if (!it.value()->hasChildren())
                visit(it.key(), it.value());
        }
    }

    // The record that made the node: the file of a leaf; for a folder the first
    // file added below it, never written.
    VCFilterFile info;
    ZMap<ZString, NodeBase *> children;

private:
    int depth = 0; // of the node below the group's root: 0 for the root
};

// All files of a group in one list, sorted by file name and then by full path.
template <typename NodeBase> class VCFlatFileLayout : public NodeBase
{
public:
    void addFile(const ZString &path, const VCFilterFile &file) override
    {
        const int pos = separatorIndex(path);
        const ZString fileName = pos == -1 ? path : path.mid(pos + 1);
        // The full path behind the name keeps equal names of different folders
        // apart; the same path again replaces its entry.
        children.insert(fileName + file.file, file);
    }

    void removeAll() override { children.clear(); }

    bool hasChildren() const override { return !children.isEmpty(); }

    // The last separator of either kind; -1 for none.
    static int separatorIndex(const ZString &path)
    {
        const int slash = path.lastIndexOf(ZChar(u'/'));
        const int backslash = path.lastIndexOf(ZChar(u'\\'));
        return slash > backslash ? slash : backslash;
    }

protected:
    ZMap<ZString, VCFilterFile> children; // by file name and full path
};

// The layout of the named group over every configuration of the project: a Flat
// when the first configuration asks for flat files, else a Tree root with an empty
// record, filled with each configuration's files of the group in list order.
// visitGroup(group) sees each configuration's group after its files went in. The
// project must hold a configuration.
template <typename NodeBase, typename Tree, typename Flat, typename GroupVisitor>
std::unique_ptr<NodeBase> makeFileLayout(
    const VCProject &project, const ZString &groupName, GroupVisitor visitGroup)
{
    Z_ASSERT(!project.SingleProjects.isEmpty());
    std::unique_ptr<NodeBase> root;
    if (project.SingleProjects.first().flatFiles)
        root.reset(new Flat);
    else
        root.reset(new Tree);
    for (const VCSingleConfigProject &single : project.SingleProjects) {
        const VCFilter &group = single.filterByName(groupName);
        for (const VCFilterFile &file : group.Files)
            root->addFile(group.layoutPath(file.file), file);
        visitGroup(group);
    }
    return root;
}

template <typename NodeBase, typename Tree, typename Flat>
std::unique_ptr<NodeBase> makeFileLayout(const VCProject &project, const ZString &groupName)
{
    return makeFileLayout<NodeBase, Tree, Flat>(project, groupName, [](const VCFilter &) {});
}

#endif // VCFILELAYOUT_H
