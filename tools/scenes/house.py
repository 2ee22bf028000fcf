# The house look and the node helpers every scene and template module builds with: the palette,
# rect transforms, images, texts, buttons, canvases and boxes. A node is the loader's JSON object.
TEAL="#2EB2A0"; PINK="#F55A8C"; YELLOW="#FFCD46"; DARK="#3C3246"; WHITE="#FFFFFF"; RED="#FF4D6D"; GREEN="#4CC96B"
OUT=[0.16,0.12,0.22,0.85]
def rt(amin=(0.5,0.5), amax=None, pos=(0,0), size=(100,100), pivot=(0.5,0.5)):
    return {"type":"RectTransform","anchorMin":list(amin),"anchorMax":list(amax or amin),"anchoredPosition":list(pos),"sizeDelta":list(size),"pivot":list(pivot)}
def stretch(): return rt((0,0),(1,1),(0,0),(0,0))
def node(name, comps, children=None, id_=None, active=True):
    n={"name":name,"components":comps}
    if id_: n["id"]=id_
    if children: n["children"]=children
    if not active: n["active"]=False
    return n
def img(sprite="white", color=WHITE, ray=False, **kw):
    c={"type":"Image","sprite":sprite,"color":color,"raycastTarget":ray}; c.update(kw); return c
def txt(text, size=60, color=WHITE, align="MiddleCenter", outline=4, **kw):
    c={"type":"Text","text":text,"fontSize":size,"color":color,"alignment":align,"raycastTarget":False}
    if outline: c["outlineColor"]=OUT; c["outlineWidth"]=outline
    c.update(kw); return c
def group(alpha=1, on=None):
    on = alpha>0 if on is None else on
    return {"type":"CanvasGroup","alpha":alpha,"interactable":on,"blocksRaycasts":on}
def label(name, text, r, size=60, color=WHITE, id_=None, **kw):
    return node(name,[r,txt(text,size,color,**kw)],id_=id_)
# The icon takes the label's colour unless `iconColor` gives its own (a coin stays gold on a pale pill).
def button(name, id_, r, color, text, calls, textColor=WHITE, size=70, icon=None, active=True, sprite="pill", extra=None, iconColor=None):
    kids=[]
    if icon:
        kids.append(node("Icon",[rt((0,0.5),(0,0.5),(95,0),(90,90)),img(icon,iconColor or textColor)]))
        kids.append(node("Label",[rt((0,0),(1,1),(50,0),(-100,0)),txt(text,size,textColor,outline=0 if textColor!=WHITE else 4)]))
    else:
        kids.append(node("Label",[rt((0,0),(1,1),(0,0),(-40,0)),txt(text,size,textColor,outline=0 if textColor!=WHITE else 4)]))
    comps=[r,img(sprite,color,True),{"type":"Button","pressedScale":1,"pressedColor":WHITE,"onClick":calls},{"type":"UIButton"}]
    if extra: comps+=extra
    return node(name,comps,kids,id_=id_,active=active)
def call(target, comp, method, arg=None):
    c={"target":target,"component":comp,"method":method}
    if arg is not None: c["arg"]=arg
    return c
def canvas(order):
    return [{"type":"Canvas","sortingOrder":order},{"type":"CanvasScaler","referenceResolution":[1080,1920],"matchWidthOrHeight":0}]

def box(name,pos,scale,mat,euler=(0,0,0),shadow=False,mesh="Cube",id_=None,solid=False):
    n={"name":name,"position":list(pos),"scale":list(scale),"euler":list(euler),"components":[{"type":"MeshRenderer","mesh":mesh,"material":mat,"blobShadow":shadow}]}
    if solid: n["components"].append({"type":"BoxCollider"})
    if id_: n["id"]=id_
    return n
