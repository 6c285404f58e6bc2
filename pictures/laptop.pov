// A laptop on a school desk. Rendered by make-pictures in two views:
// View=1 for the title screen, View=2 for the result screen.
#version 3.7;
#include "colors.inc"
#include "woods.inc"
#include "shapes.inc"

#ifndef (View) #declare View = 1; #end

global_settings { assumed_gamma 1.0 max_trace_level 8 }

#declare Aluminium = texture {
  pigment { color rgb <0.72, 0.74, 0.78> }
  finish { ambient 0.08 diffuse 0.7 specular 0.5 roughness 0.02 reflection 0.06 metallic }
}
#declare KeyTexture = texture {
  pigment { color rgb <0.07, 0.07, 0.08> }
  finish { ambient 0.05 diffuse 0.6 specular 0.25 roughness 0.05 }
}
#declare Glow = finish { ambient 0 diffuse 0 emission 1 }

// The base: keyboard and touchpad sit on top of a rounded slab.
#declare Base = union {
  object { Round_Box(<-1.6, 0, -1.1>, <1.6, 0.12, 1.1>, 0.05, 0) texture { Aluminium } }
  #declare Row = 0;
  #while (Row < 5)
    #declare Col = 0;
    #while (Col < 13)
      object { Round_Box(<-0.09, 0, -0.08>, <0.09, 0.03, 0.08>, 0.015, 0)
        translate <-1.32 + Col * 0.22 + mod(Row, 2) * 0.05, 0.11, 0.86 - Row * 0.21>
        texture { KeyTexture } }
      #declare Col = Col + 1;
    #end
    #declare Row = Row + 1;
  #end
  object { Round_Box(<-0.7, 0, -0.08>, <0.7, 0.03, 0.08>, 0.015, 0)
    translate <0, 0.11, -0.19> texture { KeyTexture } }
  box { <-0.55, 0.118, -0.98>, <0.55, 0.123, -0.4>
    texture { pigment { color rgb <0.62, 0.64, 0.68> } finish { ambient 0.06 diffuse 0.6 specular 0.3 } } }
}

// What the screen shows: a question window with four options, one of them chosen.
#declare Display = union {
  box { <-1.42, 0.1, 0>, <1.42, 1.98, 0.001> pigment { gradient y color_map {
        [0 color rgb <0.10, 0.30, 0.62>] [1 color rgb <0.36, 0.62, 0.92>] } scale 2 } finish { Glow } }
  box { <-1.0, 0.35, -0.002>, <1.0, 1.72, -0.001> pigment { color rgb <0.88, 0.88, 0.88> } finish { Glow } }
  box { <-1.0, 1.62, -0.003>, <1.0, 1.72, -0.002> pigment { color rgb <0.15, 0.35, 0.75> } finish { Glow } }
  box { <-0.6, 1.44, -0.003>, <0.6, 1.52, -0.002> pigment { color rgb <0.25, 0.25, 0.25> } finish { Glow } }
  #declare Option = 0;
  #while (Option < 4)
    cylinder { <-0.78, 1.26 - Option * 0.2, -0.003>, <-0.78, 1.26 - Option * 0.2, -0.002>, 0.045
      pigment { color rgb (Option = 2 ? <0.1, 0.55, 0.2> : <1, 1, 1>) } finish { Glow } }
    box { <-0.66, 1.24 - Option * 0.2, -0.003>, <-0.1 + mod(Option * 37, 5) * 0.1, 1.28 - Option * 0.2, -0.002>
      pigment { color rgb <0.3, 0.3, 0.3> } finish { Glow } }
    #declare Option = Option + 1;
  #end
  box { <0.35, 0.45, -0.003>, <0.9, 0.6, -0.002> pigment { color rgb <0.75, 0.75, 0.75> } finish { Glow } }
}

#declare Lid = union {
  object { Round_Box(<-1.6, 0, 0>, <1.6, 2.1, 0.07>, 0.04, 0) texture { Aluminium } }
  box { <-1.52, 0.05, -0.02>, <1.52, 2.04, 0.01> texture { KeyTexture } }
  object { Display translate <0, 0, -0.021> }
}

#declare Laptop = union {
  object { Base }
  object { Lid rotate <14, 0, 0> translate <0, 0.11, 1.05> }
}

// The desk and the wall behind it.
plane { y, 0 texture { T_Wood10 scale 0.8 rotate <0, 80, 0> finish { ambient 0.1 diffuse 0.7 specular 0.2 reflection 0.04 } } }
plane { z, 6 pigment { gradient y color_map { [0 color rgb <0.80, 0.84, 0.88>] [1 color rgb <0.62, 0.70, 0.80>] } scale 8 }
  finish { ambient 0.35 diffuse 0.5 } }

// A mug and a notebook, for the result screen.
#if (View = 2)
  union {
    difference {
      cylinder { <0, 0, 0>, <0, 0.75, 0>, 0.3 }
      cylinder { <0, 0.08, 0>, <0, 0.8, 0>, 0.26 }
    }
    torus { 0.18, 0.045 rotate <90, 0, 0> translate <0.32, 0.4, 0> }
    cylinder { <0, 0.6, 0>, <0, 0.62, 0>, 0.26 pigment { color rgb <0.25, 0.12, 0.05> } }
    pigment { color rgb <0.85, 0.15, 0.12> }
    finish { ambient 0.1 diffuse 0.7 specular 0.6 roughness 0.01 reflection 0.05 }
    translate <2.45, 0, -0.2>
  }
  union {
    box { <-0.8, 0, -0.55>, <0.8, 0.1, 0.55> pigment { color rgb <0.15, 0.45, 0.3> } }
    box { <-0.78, 0.1, -0.53>, <0.78, 0.11, 0.53> pigment { color rgb 0.95 } }
    finish { ambient 0.1 diffuse 0.7 specular 0.2 }
    rotate <0, 18, 0> translate <-2.5, 0, -0.6>
  }
#end

object { Laptop rotate <0, (View = 1 ? 28 : -18), 0> }

#if (View = 1)
  camera { location <0.4, 3.4, -5.2> look_at <0, 0.75, 0.2> right x * 300 / 328 angle 46 }
#else
  camera { location <-0.8, 3.0, -5.6> look_at <0, 0.75, 0.2> right x * 576 / 450 angle 62 }
#end

light_source { <-4, 8, -6> color rgb 1.0 area_light <2, 0, 0>, <0, 0, 2>, 4, 4 adaptive 1 jitter }
light_source { <5, 4, -3> color rgb 0.35 shadowless }
